#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class Db;

// The list of trend files a deletion is about to remove, kept in a small file beside the database
// (VQ3500.deletion beside VQ3500.mdb) from before the deletion's commit until its last file is gone.
// A program stopped in between leaves the journal, and the next start finishes it: each listed file
// that no stored log names is removed, then the journal. Nothing but listed files is ever removed, and
// only trend files of the data folder's own layout (Data/yy/mm/<name>.Dat) are taken from a journal.
//
// The journal holds a mark that the deletion also writes into the store, in the same transaction:
// a start finishes the journal only on the store the deletion committed to (not on a new, missing,
// older or damaged store); there it keeps the journal and removes nothing.
//
// A file is kept while any stored log names it, its FolderID and Names read as the viewers read them,
// whatever the store holds there (NULL, numbers, BLOBs, text that is no valid UTF-8, any declared type).
//
// One rule names a file, as the store compares names: a listed entry stands for every file of its
// month folder whose name is the entry's in any letter case, and a stored log names each file whose
// name is its own in any letter case. Such files go together or stay together.
namespace DeletionJournal
{
QString PathFor(const QString &databasePath);

// A listed file that stayed, and why (the system's reason, or the program's for an entry it refused).
struct FileLeft {
    QString path;
    QString reason;
};
// One line per file: the path (native separators) and its reason.
QStringList Described(const QList<FileLeft> &files);

// A name as the store compares names (SQLite's NOCASE: only the ASCII letters fold); two trend files
// of one folded path are one file to a deletion.
QString FoldedAsStored(const QString &text);

// The journal a deletion found in place, read whole before it wrote its own, so that a deletion that
// does not commit can put it back as it was; and the entries of it that go on in the new journal.
struct Earlier {
    std::optional<QByteArray> journal; // its bytes; none when there was no journal
    QStringList carried;               // entries an earlier deletion of this store kept, as written
};

// Inside the deletion's transaction, before its commit: marks the store and writes the journal of
// `files` (paths under Globals::DataFolder) whole to the disk, synced with its name, in place of any
// journal an earlier start kept; the entries of one this store's last deletion kept (files it could not
// remove yet) go on in the new one, those of any other journal stay undone. Nothing for no files. False
// with the reason when the journal in place could not be read whole, or the new one could not be
// written or its folder not synced (the journal in place is then put back as it was); the deletion
// then must not commit.
bool Write(Db &db, const QStringList &files, Earlier *earlier, QString *why);
// The deletion did not commit: the journal is put back as the deletion found it, byte for byte, or
// removed when there was none. False with the reason (a sentence naming the journal) when it could not.
bool Restore(const Db &db, const Earlier &earlier, QString *why);

struct Outcome {
    bool found = false;      // there was a journal
    QString keptBecause;     // why the journal was kept and nothing removed ("" when finished)
    QStringList removed;     // files removed
    QList<FileLeft> left;    // listed files that could not be removed (and the journal, when it stays)
    QList<FileLeft> refused; // entries that are no trend file of the data folder, left alone (as written)
    // Of the entries an earlier deletion kept: files that still could not be removed, or that are
    // refused (paths under the data folder). Not in `left` or `refused`.
    QList<FileLeft> earlierLeft;
};

// After the commit of a deletion that wrote a journal (the store's commit syncs its folder, so it is
// durable): removes the listed files no stored log names, then the journal. Listed files that could
// not be removed for a reason that may pass (a month folder that cannot be read, a refused removal)
// stay listed in the journal, for the next start. What stays of the `carried` entries (Earlier) is told
// apart from the deletion's own.
Outcome Complete(Db &db, const QStringList &carried = {});
// At a start, with the store open: finishes a journal left by a stopped deletion (first syncing the
// store's folder, as its commit may be an older program's), or keeps it (and says why) when the store
// is new (made by this start), unreadable, damaged or not the deletion's.
Outcome FinishAtStart(Db &db, bool storeIsNew);

// For tests: ends the removal of listed files after `removals` files, as a program killed there
// would (nothing further happens, the journal stays), for the lifetime of the object.
class Interruption
{
  public:
    explicit Interruption(int removals);
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;
    // Whether the removal was ended here.
    bool Happened() const { return m_happened; }

  private:
    friend struct InterruptionAccess;
    int m_removalsLeft;
    bool m_happened = false;
    Interruption *m_previous;
};
} // namespace DeletionJournal
