#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The instruments whose loggers may hold logs the store lacks: the logger clear warns of them. The
// record is a journal: an instrument is marked before its memory is read, and unmarked only when that
// download ended stored whole (or a later download of it did) or its logger was cleared. So a download
// that never ended (the program killed, a crash, the power gone) leaves the mark as surely as one that
// ended not stored.
//
// A mark speaks of a logger, not of a store: it is written into two records, one beside the store
// (VQ3500.unstored beside VQ3500.mdb) and one in the user's application data folder, which every start
// of this account reads whatever store or work folder it uses. Every clear reads both and every unmark
// cleans both. Only when neither takes a mark is it kept in memory, until the program ends. Each record
// is read, changed and written whole under a lock of its own (a file beside it), so that two copies of
// the program never lose each other's marks; a lock that cannot be had within a short wait is a record
// that refuses.
//
// An instrument is listed by its serial number as read from it on its connection (one line each,
// percent-encoded UTF-8, so that no serial number can make another entry), never by a field the user
// edits. A download is marked only once its instrument was identified. Earlier versions listed a
// download of an instrument never identified by a mark of its own; such a line makes every clear warn,
// naming it, until the user removes it.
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
    // The record in the user's application data folder.
    static QString SecondPlace();

    // `databasePath` gives the store's path at each use: the settings may move the store.
    // `secondPlace` gives the user's record's path ("" for none).
    explicit UnstoredDownloads(std::function<QString()> databasePath,
                               std::function<QString()> secondPlace = &UnstoredDownloads::SecondPlace);

    // One pause of the wait for a record's lock, in milliseconds; the default runs the window's events
    // meanwhile. A test counts the pauses instead.
    std::function<void(int)> PauseForLock;

    // What is known of a logger before it is cleared.
    struct Knowledge {
        enum class Kind {
            NothingKept,  // every download of it that the records know of was stored
            NotStored,    // its last download was not stored whole (or never ended)
            InDoubt,      // a record cannot be read whole: `path` and `reason` say why
            Unidentified, // `path` lists a download of an instrument never identified: `line` is that line
        };
        Kind kind = Kind::NothingKept;
        QString path;
        QString reason;
        QString line;
    };
    Knowledge BeforeClear(const QString &serialNo);

    // What became of one record in a change, when there is something to tell.
    struct Change {
        QString path;    // the record ("" with onlyInMemory)
        QString problem; // why it could not be written, or why it was written anew
        bool kept = false;  // written anew with every entry and every line it held
        QString keptIn;     // not written: the record that holds the change instead ("" when none)
        // No record took the mark of `serialNo`: it lasts only as long as the program runs, unless a
        // record takes it at a later change, a clear's question or the end.
        bool onlyInMemory = false;
        QString serialNo;
    };
    using Changes = QList<Change>;

    // A download's mark, from before its memory is read to its end.
    struct Mark {
        QString serialNo;     // the instrument as read on its connection
        bool recorded = false; // a record on disk holds it
    };
    // A download of `serialNo` is about to read the memory.
    Mark DownloadStarts(const QString &serialNo, Changes *changes);
    // That download ended, stored whole (snap shots and power events) or not.
    Changes DownloadEnded(const Mark &mark, bool stored);
    // The logger of `serialNo` was cleared: it holds nothing the store lacks.
    Changes LoggerCleared(const QString &serialNo);
    // A new serial number is about to be written to the instrument: its logger still holds what it
    // held, so its marks are kept under both numbers. None ends here: nothing the program can ask
    // tells this logger under its new number from another instrument that took that number.
    Changes SerialNoWritten(const QString &before, const QString &after);

    // The serial numbers whose marks no record could take, after one more try at the records: the
    // program's end says them, as nothing will remember them afterwards.
    QStringList KeptOnlyInMemory();
    // Whether any mark is held only in memory, without trying the records.
    bool AnyKeptOnlyInMemory() const { return !m_keptHere.isEmpty(); }
    // Whether the mark of `serialNo` is held only in memory, without trying the records.
    bool HeldOnlyInMemory(const QString &serialNo) const { return m_keptHere.contains(serialNo); }

  private:
    // Marks held only in memory, tried again at every change and every clear's question.
    void WriteKeptMarks();
    Changes Remember(const QString &serialNo, bool *onDisk);
    Changes Forget(const QStringList &serialNos);
    QStringList Places() const;
    // PauseForLock, or the window's events when it was emptied.
    std::function<void(int)> LockPause() const;

    std::function<QString()> m_databasePath;
    std::function<QString()> m_secondPlace;
    // Serial numbers no record could be written with: warned of until the program ends.
    QSet<QString> m_keptHere;
};
