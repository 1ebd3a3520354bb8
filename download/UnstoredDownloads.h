#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The instruments whose loggers may hold logs the store lacks: the logger clear warns of them. The
// record is a journal: an instrument is marked before its memory is read, and unmarked only when that
// download ended stored whole (or a later download of it did) or its logger was cleared. So a download
// that never ended (the program killed, a crash, the power gone) leaves the mark as surely as one that
// ended not stored.
//
// The record outlives the program in a small file of its own beside the store (VQ3500.unstored beside
// VQ3500.mdb). When that place refuses a mark (a folder the user may not write, a full disk, no plain
// file in its place) the mark goes to a second record in the user's application data folder, which every
// clear reads too and every unmark cleans as well; only when both refuse it is it kept in memory, until
// the program ends.
//
// An instrument is listed by its serial number as the link reads it (one line each, percent-encoded
// UTF-8, so that no serial number can make another entry). A download whose instrument was not
// identified is listed by a mark of its own: every clear warns while it stands. It ends when that
// download, or a later one on the same connection (the same instrument), is stored whole, or when the
// logger is cleared on that connection; nothing else tells which logger it was.
//
// A record that cannot be read (a link, a second name, a folder or anything but a plain file in its
// place, a failed read, a file too large to be the program's) is never written through and leaves every
// clear warned. Lines the program does not recognise are kept when the record is written anew (as lines
// it could not read), so no entry it may have named is lost, and they leave every clear warned until the
// user removes them. A record copied with CR LF line ends is read as written.
class UnstoredDownloads
{
  public:
    // The record beside the database at `databasePath`; "" when no database is set.
    static QString PathFor(const QString &databasePath);
    // The second record, in the user's application data folder.
    static QString SecondPlace();

    // `databasePath` gives the store's path at each use: the settings may move the store.
    // `secondPlace` gives the second record's path ("" for none).
    explicit UnstoredDownloads(std::function<QString()> databasePath,
                               std::function<QString()> secondPlace = &UnstoredDownloads::SecondPlace);

    // What is known of a logger before it is cleared.
    struct Knowledge {
        enum class Kind {
            NothingKept,  // every download of it that the records know of was stored
            NotStored,    // its last download was not stored whole (or never ended)
            InDoubt,      // a record cannot be read whole: `path` and `reason` say why
            Unidentified, // a download of an instrument never identified was not stored: `path` lists it
            NotKnown,     // this instrument's identity is not known, and `path` lists downloads not stored
        };
        Kind kind = Kind::NothingKept;
        QString path;
        QString reason;
    };
    // `serialNo` empty (nullopt) when the instrument's identity was not read.
    Knowledge BeforeClear(const std::optional<QString> &serialNo) const;

    // What became of one record in a change, when there is something to tell.
    struct Change {
        QString path;    // the record
        QString problem; // why it could not be written, or why it was written anew
        bool kept = false;  // written anew with every entry and every line it held
        QString keptIn;     // not written: the record that holds the change instead ("" when none)
    };
    using Changes = QList<Change>;

    // A download's mark, from before its memory is read to its end.
    struct Mark {
        std::optional<QString> serialNo; // the instrument, when identified
        QString token;                   // else the download's own mark
        quint64 connection = 0;
        bool recorded = false;           // a record on disk holds it
    };
    // A download of `serialNo` (nullopt: not identified) on `connection` is about to read the memory.
    Mark DownloadStarts(const std::optional<QString> &serialNo, quint64 connection, Changes *changes);
    // That download ended, stored whole or not; `serialNoNow` is its instrument when identified since.
    Changes DownloadEnded(const Mark &mark, const std::optional<QString> &serialNoNow, bool stored);
    // The logger of `serialNo` (nullopt: not identified) on `connection` was cleared: it holds nothing the
    // store lacks. The unidentified downloads of that connection were of that same logger.
    Changes LoggerCleared(const std::optional<QString> &serialNo, quint64 connection);

  private:
    // An entry of a record: an instrument's serial number, or an unidentified download's mark.
    struct Entry {
        bool unidentified = false;
        QString value;
    };
    Changes Remember(const Entry &entry, bool *onDisk);
    Changes Forget(const QList<Entry> &entries);
    // The entries of the unidentified downloads of this run on `connection`, taken out of the run's list.
    QList<Entry> TakeUnidentifiedOf(quint64 connection);
    QStringList Places() const;

    std::function<QString()> m_databasePath;
    std::function<QString()> m_secondPlace;
    // Entries no record could be written with: warned of until the program ends.
    QSet<QString> m_keptHere;
    QSet<QString> m_unidentifiedHere;
    // The unidentified downloads of this run and their connections: a download stored whole on one of
    // them ends their marks.
    QList<Mark> m_unidentifiedOfRun;
};
