#include "core/UnsharedFile.h"

#include "core/FileSystemCalls.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
// What an open that failed found at the path: a program holding a lease of its own (a file server) makes
// a non-blocking open fail so; a link (O_NOFOLLOW), nothing, or a path through no folder is no file here.
UnsharedFile::State StateOfFailedOpen(int error)
{
    if (error == EWOULDBLOCK)
        return UnsharedFile::State::Shared;
    if (error == ELOOP || error == ENOENT || error == ENOTDIR)
        return UnsharedFile::State::NotThere;
    return UnsharedFile::State::Unasked;
}

// Whether another open of the file holds a record lock on any byte of it, as a store connection of
// SQLite's does while it reads or writes. Asked where no lease can be had: a lock shows the file in use
// all the same.
bool LockedElsewhere(const FileSystemCalls::Table &calls, int fd)
{
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end and past it, where SQLite takes its locks
    return calls.testLock(fd, &probe) == 0 && probe.l_type != F_UNLCK;
}
} // namespace

UnsharedFile::UnsharedFile(const QString &path) : m_path(QFile::encodeName(path))
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    // Opened to read only: a write would be seen by programs watching the file; not blocking, so a
    // pipe put in its place does not hold the start.
    errno = 0;
    m_fd = calls.open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = errno;
        m_state = StateOfFailedOpen(m_error);
        if (m_state != State::Unasked)
            m_error = 0;
        return;
    }
    struct stat status {};
    if (calls.fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    errno = 0;
    if (calls.setLease(m_fd, F_WRLCK) == 0) {
        m_leased = true;
        m_state = State::Unshared;
        return;
    }
    m_error = errno;
    m_state = m_error == EAGAIN || LockedElsewhere(calls, m_fd) ? State::Shared : State::Unasked;
    if (m_state == State::Shared)
        m_error = 0;
}

UnsharedFile::~UnsharedFile()
{
    if (m_fd < 0)
        return;
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    if (m_leased)
        calls.setLease(m_fd, F_UNLCK);
    calls.close(m_fd);
}

UnsharedFile::State UnsharedFile::Now() const
{
    if (m_state != State::Unshared)
        return m_state;
    return FileSystemCalls::Current().getLease(m_fd) == F_WRLCK ? State::Unshared : State::Shared;
}

bool UnsharedFile::EmptyAtPath() const
{
    if (m_fd < 0)
        return false;
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    struct stat held {};
    struct stat named {};
    return calls.fstat(m_fd, &held) == 0 && held.st_size == 0 && calls.lstat(m_path.constData(), &named) == 0 &&
           S_ISREG(named.st_mode) && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}
