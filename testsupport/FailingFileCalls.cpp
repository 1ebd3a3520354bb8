#include "testsupport/FailingFileCalls.h"

#include <cerrno>

FailingFileCalls::FailingFileCalls(Call call, int error, qint64 bytesBeforeFailure)
    : m_call(call), m_error(error), m_bytesLeft(bytesBeforeFailure), m_override(Table())
{
}

FileSystemCalls::Table FailingFileCalls::Table()
{
    FileSystemCalls::Table t = FileSystemCalls::System();
    const auto firstUseFails = [this](Call call) {
        if (m_call != call)
            return false;
        return ++m_uses == 1;
    };
    const auto system = FileSystemCalls::System();
    t.open = [this, firstUseFails, system](const char *path, int flags, mode_t mode) {
        if (firstUseFails(Call::Open)) {
            errno = m_error;
            return -1;
        }
        return system.open(path, flags, mode);
    };
    t.write = [this, system](int fd, const void *bytes, size_t count) -> ssize_t {
        if (m_call != Call::Write)
            return system.write(fd, bytes, count);
        ++m_uses;
        if (m_bytesLeft <= 0) {
            errno = m_error;
            return -1;
        }
        const ssize_t n = system.write(fd, bytes, size_t(qMin<qint64>(qint64(count), m_bytesLeft)));
        if (n > 0)
            m_bytesLeft -= n;
        return n;
    };
    t.fdatasync = [this, firstUseFails, system](int fd) {
        if (firstUseFails(Call::Fdatasync)) {
            errno = m_error;
            return -1;
        }
        return system.fdatasync(fd);
    };
    t.fsync = [this, firstUseFails, system](int fd) {
        if (firstUseFails(Call::Fsync)) {
            errno = m_error;
            return -1;
        }
        return system.fsync(fd);
    };
    t.link = [this, firstUseFails, system](const char *from, const char *to) {
        if (firstUseFails(Call::Link)) {
            errno = m_error;
            return -1;
        }
        return system.link(from, to);
    };
    t.fchmod = [this, firstUseFails, system](int fd, mode_t mode) {
        if (firstUseFails(Call::Fchmod)) {
            errno = m_error;
            return -1;
        }
        return system.fchmod(fd, mode);
    };
    t.mayWrite = [this, firstUseFails, system](const char *path) {
        if (firstUseFails(Call::MayWrite)) {
            errno = m_error;
            return -1;
        }
        return system.mayWrite(path);
    };
    t.close = [this, firstUseFails, system](int fd) {
        if (firstUseFails(Call::Close)) {
            system.close(fd);
            errno = m_error;
            return -1;
        }
        return system.close(fd);
    };
    t.rename = [this, firstUseFails, system](const char *from, const char *to) {
        if (firstUseFails(Call::Rename)) {
            errno = m_error;
            return -1;
        }
        return system.rename(from, to);
    };
    t.unlink = [this, firstUseFails, system](const char *path) {
        if (firstUseFails(Call::Unlink)) {
            errno = m_error;
            return -1;
        }
        return system.unlink(path);
    };
    return t;
}
