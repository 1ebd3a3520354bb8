#pragma once

#include <QFile>
#include <QString>

// The lock file beside the database ("VQ3500.LCK" for "VQ3500.mdb"): it names the computer and the
// user of the copy that holds it, and stays open with an exclusive lock on the open file while that
// copy runs. The lock is the operating system's, so a file left behind by a copy that ended without
// cleaning up does not block the next start, whichever account wrote it; only a running holder does.
// The lock file is a plain file of its own: a symbolic link, a second name (a hard link), a folder or
// anything else in its place is refused and left as it is, so that no one who may write the folder can
// lead a start into emptying another file.
class DatabaseLock
{
  public:
    enum class Outcome {
        Taken,       // this copy holds the lock
        HeldByOther, // another running copy holds it; holderComputer/holderUser name it
        Failed,      // no lock: the file could not be opened, read or replaced, or was refused (failure says why)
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

    // Closes the lock file and deletes it, when its name is still this copy's file. Does nothing when no
    // lock is held.
    void Release();

    // Another process holding a lock on the folder (a backup, a synchronising script) is waited for this
    // many pauses of FolderPause ms at most; then the take or the release goes on without the folder's
    // turn, as on a file system without such locks.
    static constexpr int FolderPauses = 40;
    static constexpr int FolderPause = 50;

    bool IsHeld() const { return m_file.isOpen(); }
    QString Path() const { return m_path; }

  protected:
    // The file system as the lock sees it, false with the reason; a test puts another account's file
    // in its place. The file is opened without following a link, and only as a plain file of one name.
    virtual bool OpenFile(QFile &file, QIODevice::OpenMode mode, QString *why);
    virtual bool RemoveFile(QFile &file, QString *why);
    // One pause of the wait for the folder's lock; a test counts it instead of waiting.
    virtual void PauseForFolder(int milliseconds);

  private:
    enum class Locked { Yes, ByOther, Failed };
    // An exclusive lock (or a shared one) on an open file, without waiting.
    static Locked LockOpen(QFile &file, bool exclusive, QString *why);
    Attempt TakeOpen(const QString &computer, const QString &user);
    Attempt TakeOverStale(const QString &lockPath, const QString &computer, const QString &user);
    static Attempt ReadHolder(QFile &open);
    static Attempt Failure(const QString &why);

    QFile m_file;
    QString m_path; // of the file in m_file (a file opened by its descriptor forgets its name)
};
