#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Another program on a file: a child process that opens it as a copier, a reader, an flock holder or a
// store connection does, and then does what the test tells it, one step at a time. Each call returns once
// the child has answered, so nothing waits on a clock. The child runs no code of the program and no allocation after the fork:
// only system calls on its descriptors.
class FileHolderProcess
{
  public:
    enum class Hold {
        Open,       // opened to read, nothing more
        Write,      // opened to write, as a copier or a restore opens its target
        Flock,      // opened to read and write, an exclusive flock taken on it
        RecordLock, // opened to read, a read lock (fcntl) taken past its end, where a store connection
                    // of SQLite's takes its locks
    };

    FileHolderProcess(const QString &path, Hold how);
    // Lets go of the file if the test did not, and reaps the child.
    ~FileHolderProcess();
    FileHolderProcess(const FileHolderProcess &) = delete;
    FileHolderProcess &operator=(const FileHolderProcess &) = delete;

    // Whether the child has the file open (and its lock, for Flock).
    bool Holding() const { return m_holding; }
    // The child writes `bytes` through its own descriptor, where its last write ended (the file's start at
    // first); Write and Flock only.
    bool Write(const QByteArray &bytes);
    // The child closes the file and ends; true once it ended so.
    bool LetGo();

  private:
    bool Ask(char command, const QByteArray &bytes);

    pid_t m_child = -1;
    int m_toChild = -1; // this side of the socket to the child

    bool m_holding = false;
};
