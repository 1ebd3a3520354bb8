#include "core/DatabaseHeader.h"

#include "core/FileSystemCalls.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr char SqliteName[] = "SQLite format 3"; // and its closing zero: 16 bytes
constexpr size_t SqliteNameSize = sizeof SqliteName;
// The header's 100 bytes and the first byte of page 1's own header, which says what kind of page it is.
constexpr size_t FirstPageStart = 101;
constexpr size_t PageKindAt = 100;
// Page 1 holds the root of the schema's table, as a leaf or an interior page.
constexpr unsigned char TableLeafPage = 0x0D;
constexpr unsigned char TableInteriorPage = 0x05;
// SQLite reads schema formats 1 to 4; 0 stands in a file no table was made in yet.
constexpr quint32 NewestSchemaFormat = 4;

quint32 BigEndianAt(const unsigned char *bytes, size_t at, size_t count)
{
    quint32 value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

// The page size the header gives, 0 when it is none SQLite takes: a power of two from 512 to 32768, or 1
// for 65536.
quint32 PageSize(const unsigned char *header)
{
    const quint32 field = BigEndianAt(header, 16, 2);
    const quint32 size = field == 1 ? 65536 : field;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 0;
}

bool VersionReadable(unsigned char version)
{
    return version == 1 || version == 2; // 1 a rollback journal, 2 a write-ahead log
}

// Whether the first page's start and the file's size are those of a database SQLite can open as one.
bool IsFirstPageOfDatabase(const unsigned char *start, qint64 fileSize)
{
    const quint32 pageSize = PageSize(start);
    const unsigned char kind = start[PageKindAt];
    return pageSize != 0 && VersionReadable(start[18]) && VersionReadable(start[19]) && start[21] == 64 &&
           start[22] == 32 && start[23] == 32 && pageSize - start[20] >= 480 &&
           BigEndianAt(start, 44, 4) <= NewestSchemaFormat && (kind == TableLeafPage || kind == TableInteriorPage) &&
           fileSize >= qint64(pageSize) && fileSize % pageSize == 0;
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
    unsigned char start[FirstPageStart] = {};
    ssize_t read = -1;
    if (calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        read = FileSystemCalls::ReadUpTo(fd, reinterpret_cast<char *>(start), sizeof start);
    calls.close(fd);
    if (read < 0)
        return Kind::NotRead;
    if (read == 0)
        return Kind::Empty;
    const bool named = size_t(read) >= SqliteNameSize && std::memcmp(start, SqliteName, SqliteNameSize) == 0;
    return named && size_t(read) == FirstPageStart && IsFirstPageOfDatabase(start, status.st_size) ? Kind::Database
                                                                                                 : Kind::NoDatabase;
}
