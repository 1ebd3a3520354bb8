#pragma once

#include <QString>
#include <QStringList>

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
namespace DeletionJournal
{
QString PathFor(const QString &databasePath);

// Inside the deletion's transaction, before its commit: marks the store and writes the journal of
// `files` (paths under Globals::DataFolder) whole to the disk, synced, in place of any journal an
// earlier start kept (that one's files then stay). Nothing for no files. False with the reason when
// the journal could not be written; the deletion then must not commit.
bool Write(Db &db, const QStringList &files, QString *why);
// The deletion did not commit: the journal goes, nothing else.
void Discard(const Db &db);

struct Outcome {
    bool found = false;      // there was a journal
    QString keptBecause;     // why the journal was kept and nothing removed ("" when finished)
    QStringList removed;     // files removed
    QStringList left;        // listed files that could not be removed
    QStringList refused;     // entries that are no trend file of the data folder, left alone
};

// After the commit of a deletion that wrote a journal: removes the listed files no stored log names,
// then the journal.
Outcome Complete(Db &db);
// At a start, with the store open: finishes a journal left by a stopped deletion, or keeps it (and
// says why) when the store is new (made by this start), unreadable, damaged or not the deletion's.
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
