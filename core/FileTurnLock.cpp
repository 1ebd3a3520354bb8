#include "core/FileTurnLock.h"

#include "core/FileRefusal.h"
#include "core/FileSystemCalls.h"
#include "core/Messages.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace
{
constexpr int TurnLockHeldByOther = 9958;

QString TurnLockSystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The descriptor of the lock file, made when missing; -1 with errno. Another account's file, which
// this one may not write, is still locked through a read-only descriptor: the lock needs no write.
int OpenTurnLockFile(const QByteArray &path)
{
    // No link followed, no pipe waited on; the mode lets every account that may write the folder share it.
    const int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const int fd = calls.open(path.constData(), flags | O_RDWR, 0666);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return calls.open(path.constData(), flags | O_RDONLY, 0666);
}
} // namespace

QString FileTurnLock::PathFor(const QString &path)
{
    return path + QStringLiteral(".lock");
}

FileTurnLock::FileTurnLock(const QString &lockPath, const std::function<void(int)> &pause)
{
    if (Open(lockPath))
        Wait(pause);
}

FileTurnLock::~FileTurnLock()
{
    if (m_fd >= 0)
        FileSystemCalls::Current().close(m_fd); // and with it the lock
}

// The lock file open in m_fd, or m_failure says why not. What was opened is looked at, not the name:
// another process may put something else under it at any time.
bool FileTurnLock::Open(const QString &lockPath)
{
    const int fd = OpenTurnLockFile(QFile::encodeName(lockPath));
    if (fd < 0) {
        const int error = errno;
        m_failure = error == ELOOP    ? FileRefusal::Reason(S_IFLNK, 1)
                    : error == EISDIR ? FileRefusal::Reason(S_IFDIR, 1)
                                      : TurnLockSystemReason(error);
        return false;
    }
    struct stat status;
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    m_failure = calls.fstat(fd, &status) == 0 ? FileRefusal::Reason(status.st_mode & S_IFMT, status.st_nlink)
                                              : TurnLockSystemReason(errno);
    if (!m_failure.isEmpty()) {
        calls.close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

// The exclusive lock of m_fd, waiting out another holder by pauses; the file is closed when it is not had.
void FileTurnLock::Wait(const std::function<void(int)> &pause)
{
    for (int pauses = 0;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK) {
            m_failure = TurnLockSystemReason(error);
            break;
        }
        if (pauses == Pauses) {
            m_failure = modMain::LoadMessage(TurnLockHeldByOther);
            break;
        }
        pause(PauseMs);
        ++pauses;
    }
    FileSystemCalls::Current().close(m_fd);
    m_fd = -1;
}
