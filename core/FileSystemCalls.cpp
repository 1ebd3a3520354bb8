/*
 * Routes the program's file system calls through a replaceable table of functions. System fills a
 * table with thin wrappers over the POSIX calls. Current returns the table an Override put in
 * place, or else a system table built once. WriteAll and ReadUpTo loop over whichever table is
 * current. Overrides nest: each remembers the pointer it replaced and restores it when destroyed,
 * so they must end in reverse order of creation.
 */
#include "core/FileSystemCalls.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystemCalls
{
namespace
{
// Null while no Override is alive, and Current then falls back to the system table.
const Table *g_current = nullptr;
} // namespace

Table System()
{
    Table t;
    t.open = [](const char *path, int flags, mode_t mode) {
        const int fd = ::open(path, flags, mode);
        // A failed open returns its negative result and errno untouched; the O_CLOEXEC bit is
        // passed on so the moved copy keeps close-on-exec.
        return fd < 0 ? fd : AboveStandardStreams(fd, (flags & O_CLOEXEC) != 0);
    };
    t.write = [](int fd, const void *bytes, size_t count) { return ::write(fd, bytes, count); };
    t.read = [](int fd, void *bytes, size_t count) { return ::read(fd, bytes, count); };
    t.fstat = [](int fd, struct stat *status) { return ::fstat(fd, status); };
    t.lseek = [](int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); };
    t.fdatasync = [](int fd) { return ::fdatasync(fd); };
    t.fsync = [](int fd) { return ::fsync(fd); };
    t.close = [](int fd) { return ::close(fd); };
    t.rename = [](const char *from, const char *to) { return ::rename(from, to); };
    t.unlink = [](const char *path) { return ::unlink(path); };
    // AT_SYMLINK_FOLLOW makes linkat follow a link given as `from`, so a /proc descriptor name
    // reaches the open file itself.
    t.link = [](const char *from, const char *to) { return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW); };
    t.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    t.fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
    t.setLease = [](int fd, int type) {
        // A broken lease signals its holder, SIGIO by default, which would end the program; SIGURG is
        // ignored unless a handler is set, and none is.
        if (type != F_UNLCK && ::fcntl(fd, F_SETSIG, SIGURG) != 0)
            return -1;
        // For F_UNLCK the signal setting is left as it was.
        return ::fcntl(fd, F_SETLEASE, type);
    };
    t.getLease = [](int fd) { return ::fcntl(fd, F_GETLEASE); };
    t.testLock = [](int fd, struct flock *lock) { return ::fcntl(fd, F_OFD_GETLK, lock); };
    t.mayWrite = [](const char *path) { return ::access(path, W_OK); };
    t.mayRead = [](const char *path) { return ::access(path, R_OK); };
    t.lstat = [](const char *path, struct stat *status) { return ::lstat(path, status); };
    t.stat = [](const char *path, struct stat *status) { return ::stat(path, status); };
    t.mkdir = [](const char *path, mode_t mode) { return ::mkdir(path, mode); };
    return t;
}

int AboveStandardStreams(int fd, bool closeOnExec)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    // With fd 1, for example, the copy gets the lowest free number from 3 up.
    const int moved = ::fcntl(fd, closeOnExec ? F_DUPFD_CLOEXEC : F_DUPFD, STDERR_FILENO + 1);
    // Saved because close may overwrite errno, and the caller must see why the copy failed.
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

ssize_t ReadUpTo(int fd, char *into, size_t count)
{
    const Table &calls = Current();
    size_t done = 0;
    while (done < count) {
        // Cleared so a table that fails without setting errno is not taken for an interrupted
        // read.
        errno = 0;
        const ssize_t n = calls.read(fd, into + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // End of file: a 4-byte file read with count 10 yields 4.
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool WriteAll(int fd, const char *bytes, size_t count, int *error)
{
    const Table &calls = Current();
    size_t done = 0;
    while (done < count) {
        errno = 0;
        const ssize_t n = calls.write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : 0;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

const Table &Current()
{
    // Built on first use only, and never rebuilt afterwards.
    static const Table system = System();
    // A returned override table stays valid only while its Override lives.
    return g_current ? *g_current : system;
}

Override::Override(Table table) : m_previous(g_current), m_table(std::move(table))
{
    g_current = &m_table;
}

Override::~Override()
{
    g_current = m_previous;
}
} // namespace FileSystemCalls
