/*
 * Replaces the file system calls with ones that fail on purpose. The chosen call fails with the
 * chosen error number on its first use that concerns the folder, or on any path when no folder is
 * set. A write instead fails once a byte budget is spent. Every other call goes straight to the
 * system's. AsMadeByAnotherAccount changes one path's lstat so it reports another owner.
 */
#include "testsupport/FailingFileCalls.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

FailingFileCalls::FailingFileCalls(Call call, int error, qint64 bytesBeforeFailure)
    : m_call(call), m_error(error), m_bytesLeft(bytesBeforeFailure), m_override(Table())
{
}

bool FailingFileCalls::Concerns(const char *path) const
{
    // With no folder set, every call concerns the fault.
    if (m_folder.isEmpty())
        return true;
    const QString at = QFile::decodeName(path);
    // The "/" stops a sibling from matching: with folder "/tmp/a", "/tmp/ab" does not count but
    // "/tmp/a/x" does.
    return at == m_folder || at.startsWith(m_folder + QLatin1Char('/'));
}

FileSystemCalls::Table FailingFileCalls::Table()
{
    // The table starts as the system's, so any call not replaced below stays as it is.
    FileSystemCalls::Table t = FileSystemCalls::System();
    const auto system = FileSystemCalls::System();
    // The system's call, whose first use on what the fault concerns fails when it is the faulty one. The
    // first argument of every call is its path or its descriptor.
    const auto failingFirst = [this](Call call, auto systemCall) {
        return [this, call, systemCall](auto first, auto... rest) {
            // Uses are counted only for the faulty call on a concerned path, and only the first
            // fails; later ones reach the system.
            if (m_call == call && Concerns(first) && ++m_uses == 1) {
                errno = m_error;
                // -1 in the call's own return type, whichever integer type that is.
                return decltype(systemCall(first, rest...))(-1);
            }
            return systemCall(first, rest...);
        };
    };
    const auto open = failingFirst(Call::Open, system.open);
    t.open = [this, open](const char *path, int flags, mode_t mode) {
        const int fd = open(path, flags, mode);
        // Descriptors opened under the folder are remembered so that calls given a descriptor can
        // be matched later; close forgets them.
        if (fd >= 0 && !m_folder.isEmpty() && Concerns(path))
            m_openIn.insert(fd);
        return fd;
    };
    t.fdatasync = failingFirst(Call::Fdatasync, system.fdatasync);
    t.fsync = failingFirst(Call::Fsync, system.fsync);
    t.rename = failingFirst(Call::Rename, system.rename);
    t.unlink = failingFirst(Call::Unlink, system.unlink);
    t.link = failingFirst(Call::Link, system.link);
    t.fchmod = failingFirst(Call::Fchmod, system.fchmod);
    t.mayWrite = failingFirst(Call::MayWrite, system.mayWrite);
    t.lseek = failingFirst(Call::Seek, system.lseek);
    t.read = failingFirst(Call::Read, system.read);
    t.fstat = failingFirst(Call::Fstat, system.fstat);
    t.write = [this, system](int fd, const void *bytes, size_t count) -> ssize_t {
        if (m_call != Call::Write || !Concerns(fd))
            return system.write(fd, bytes, count);
        ++m_uses;
        // With a budget of 100 bytes, a 150-byte write writes 100 and returns 100, and the next
        // write fails with the set error.
        if (m_bytesLeft <= 0) {
            errno = m_error;
            return -1;
        }
        const ssize_t n = system.write(fd, bytes, size_t(qMin<qint64>(qint64(count), m_bytesLeft)));
        // A failed or empty write leaves the budget as it was.
        if (n > 0)
            m_bytesLeft -= n;
        return n;
    };
    // A failed close still closes the descriptor.
    t.close = [this, system](int fd) {
        const bool concerned = Concerns(fd);
        // Forgotten before closing, because a later open may get the same number back.
        m_openIn.remove(fd);
        const int closed = system.close(fd);
        // The descriptor is closed first, then the failure is reported.
        if (m_call == Call::Close && concerned && ++m_uses == 1) {
            errno = m_error;
            return -1;
        }
        return closed;
    };
    return t;
}

// Only lstat changes, and only for this exact path in encoded form; any other spelling of the same
// path gets the true owner.
FileSystemCalls::Table AsMadeByAnotherAccount(FileSystemCalls::Table calls, const QString &path)
{
    const QByteArray entry = QFile::encodeName(path);
    const auto look = calls.lstat;
    calls.lstat = [look, entry](const char *at, struct stat *status) {
        const int result = look(at, status);
        // A failed lstat is passed on unchanged; a successful one reports an owner one above the
        // effective user ID.
        if (result == 0 && entry == at)
            status->st_uid = ::geteuid() + 1;
        return result;
    };
    return calls;
}
