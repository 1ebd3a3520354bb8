#pragma once

#include <QFile>
#include <QString>

// The lock file beside the database ("VQ3500.LCK" for "VQ3500.mdb"): it names the computer and the
// user of the copy that holds it, and stays open with an exclusive lock on the open file while that
// copy runs. The lock is the operating system's, so a file left behind by a copy that ended without
// cleaning up does not block the next start, whichever account wrote it; only a running holder does.
class DatabaseLock
{
  public:
    enum class Outcome {
        Taken,       // this copy holds the lock
        HeldByOther, // another running copy holds it; holderComputer/holderUser name it
        Failed,      // no lock: the file could not be opened, read or replaced (failure says why)
    };

    struct Attempt {
        Outcome outcome = Outcome::Failed;
        QString holderComputer;
        QString holderUser;
        QString failure; // why the lock file could not be taken; "" unless Failed
    };

    DatabaseLock() = default;
    virtual ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The database's path without its last four characters, plus ".LCK".
    static QString PathFor(const QString &databasePath);

    // Computer and user name of this copy.
    static QString ComputerName();
    static QString UserName();

    // Locks the file at lockPath and writes this copy's names into it. A file no running copy holds is
    // stale whoever wrote it: when it cannot be opened for writing (another account's file) it is
    // replaced by one of this copy's own.
    Attempt Take(const QString &lockPath, const QString &computer, const QString &user);

    // Closes the lock file and deletes it. Does nothing when no lock is held.
    void Release();

    bool IsHeld() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }

  protected:
    // The file system as the lock sees it, false with the reason; a test puts another account's file
    // in its place.
    virtual bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why);
    virtual bool RemoveFile(QFile &file, QString *why);

  private:
    enum class Locked { Yes, ByOther, Failed };
    // An exclusive lock (or a shared one) on an open file, without waiting.
    static Locked LockOpen(QFile &file, bool exclusive, QString *why);
    Attempt TakeOpen(const QString &computer, const QString &user);
    Attempt TakeOverStale(const QString &lockPath, const QString &computer, const QString &user);
    static Attempt ReadHolder(const QString &lockPath);
    static Attempt Failure(const QString &why);

    QFile m_file;
};
