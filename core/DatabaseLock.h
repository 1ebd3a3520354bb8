#pragma once

#include <QFile>
#include <QString>

// The lock file beside the database ("VQ3500.LCK" for "VQ3500.mdb"): it names the computer and the
// user of the copy that holds it, and stays open with an exclusive lock on the open file while that
// copy runs. The lock is the operating system's, so a file left behind by a copy that ended without
// cleaning up does not block the next start; only a running holder does.
class DatabaseLock
{
  public:
    enum class Outcome {
        Taken,       // this copy holds the lock
        HeldByOther, // another running copy holds it; holderComputer/holderUser name it
        Failed,      // no lock (file neither lockable nor readable); the start-up goes on without one
    };

    struct Attempt {
        Outcome outcome = Outcome::Failed;
        QString holderComputer;
        QString holderUser;
    };

    DatabaseLock() = default;
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The database's path without its last four characters, plus ".LCK".
    static QString PathFor(const QString &databasePath);

    // Computer and user name of this copy.
    static QString ComputerName();
    static QString UserName();

    Attempt Take(const QString &lockPath, const QString &computer, const QString &user);

    // Closes the lock file and deletes it. Does nothing when no lock is held.
    void Release();

    bool IsHeld() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }

  private:
    static Attempt ReadHolder(const QString &lockPath);

    QFile m_file;
};
