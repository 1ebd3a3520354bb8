#pragma once

#include "core/FileSystemCalls.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

// One system call of every save (FileSystemCalls) made to fail as a disk or a file server makes it
// fail, for the lifetime of the object. A write fault lets `bytesBeforeFailure` bytes through in total
// (the call that reaches them returns short), then every further write fails with `error`; a fault of
// another call fails its first use (a failed close still closes the descriptor, as the system does).
// Fsync is the sync of a folder (FileSave::SyncFolder); MayWrite is the check that the account may
// write a file, which a test fails to stand for a file made read-only (root passes it everywhere).
class FailingFileCalls
{
  public:
    enum class Call { Open, Write, Fdatasync, Fsync, Close, Rename, Unlink, Link, Fchmod, MayWrite, Seek, Read, Fstat };
    FailingFileCalls(Call call, int error, qint64 bytesBeforeFailure = 0);
    FailingFileCalls(const FailingFileCalls &) = delete;
    FailingFileCalls &operator=(const FailingFileCalls &) = delete;

    // From now on the fault strikes only calls on the folder and the files in it (by their paths, or by
    // descriptors opened there): a save there, not a read of the store elsewhere that happens meanwhile.
    void OnlyIn(const QString &folder) { m_folder = folder; }
    // How many times the faulty call was made (the failing one included).
    int Uses() const { return m_uses; }

  private:
    FileSystemCalls::Table Table();
    bool Concerns(const char *path) const;
    bool Concerns(int fd) const { return m_folder.isEmpty() || m_openIn.contains(fd); }

    Call m_call;
    int m_error;
    qint64 m_bytesLeft;
    int m_uses = 0;
    QString m_folder;
    QSet<int> m_openIn; // descriptors opened in m_folder
    FileSystemCalls::Override m_override;
};

// `calls` with the entry at `path` looked at (lstat) as one another account made: a link planted in a
// shared folder, which root could not make otherwise.
FileSystemCalls::Table AsMadeByAnotherAccount(FileSystemCalls::Table calls, const QString &path);
