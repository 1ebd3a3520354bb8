#include "core/DatabaseHeader.h"

#include "core/FileSystemCalls.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr char SqliteHeader[] = "SQLite format 3"; // and its closing zero: 16 bytes
constexpr size_t SqliteHeaderSize = sizeof SqliteHeader;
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
        read = FileSystemCalls::ReadUpTo(fd, start, sizeof start);
    calls.close(fd);
    if (read < 0)
        return Kind::NotRead;
    if (read == 0)
        return Kind::Empty;
    return size_t(read) == SqliteHeaderSize && std::memcmp(start, SqliteHeader, SqliteHeaderSize) == 0
               ? Kind::Database
               : Kind::NoDatabase;
}
