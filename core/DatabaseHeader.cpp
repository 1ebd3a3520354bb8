#include "core/DatabaseHeader.h"

#include "core/FileSystemCalls.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr char SqliteHeader[] = "SQLite format 3"; // and its closing zero: 16 bytes
constexpr size_t SqliteHeaderSize = sizeof SqliteHeader;

// Up to `count` bytes from the start of the open file; -1 when a read failed.
ssize_t ReadStart(const FileSystemCalls::Table &calls, int fd, char *into, size_t count)
{
    size_t done = 0;
    while (done < count) {
        errno = 0;
        const ssize_t n = calls.read(fd, into + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}
} // namespace

DatabaseHeader::Kind DatabaseHeader::Of(const QString &path)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    // Not blocking: a pipe put in the store's place does not hold the caller.
    const int fd = calls.open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return Kind::NotRead;
    struct stat status {};
    char start[SqliteHeaderSize] = {};
    ssize_t read = -1;
    if (calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        read = ReadStart(calls, fd, start, sizeof start);
    calls.close(fd);
    if (read < 0)
        return Kind::NotRead;
    if (read == 0)
        return Kind::Empty;
    return size_t(read) == SqliteHeaderSize && std::memcmp(start, SqliteHeader, SqliteHeaderSize) == 0
               ? Kind::Database
               : Kind::NoDatabase;
}
