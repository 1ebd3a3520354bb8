#include "core/DatabaseHeader.h"

#include "core/FileSystemCalls.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <optional>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
constexpr char SqliteName[] = "SQLite format 3"; // and its closing zero: 16 bytes
constexpr size_t SqliteNameSize = sizeof SqliteName;
// SQLite reads this much of the file before it says whether it is a database.
constexpr size_t HeaderSize = 100;
constexpr unsigned char NewestReadVersion = 2; // 1 a rollback journal, 2 a write-ahead log
constexpr quint32 LeastUsableBytes = 480;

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

// Whether the page count the header gives counts and exceeds the pages of a file of fileSize bytes (a piece
// of a page counted whole): SQLite then says the file is malformed before it looks at the usable bytes.
bool ClaimsMorePagesThanTheFile(const unsigned char *header, quint32 pageSize, qint64 fileSize)
{
    const quint32 pages = BigEndianAt(header, 28, 4);
    // The count is the header's own only when the change counter and its copy agree.
    const bool counts = pages != 0 && BigEndianAt(header, 24, 4) == BigEndianAt(header, 92, 4);
    return counts && qint64(pages) > (fileSize + pageSize - 1) / pageSize;
}

bool IsHeaderOfDatabase(const unsigned char *header, qint64 fileSize)
{
    const quint32 pageSize = PageSize(header);
    if (std::memcmp(header, SqliteName, SqliteNameSize) != 0 || header[19] > NewestReadVersion || pageSize == 0 ||
        header[21] != 64 || header[22] != 32 || header[23] != 32)
        return false;
    return pageSize - header[20] >= LeastUsableBytes || ClaimsMorePagesThanTheFile(header, pageSize, fileSize);
}
} // namespace

DatabaseHeader::Kind DatabaseHeader::OfStart(const QByteArray &start, qint64 fileSize)
{
    if (fileSize <= 0)
        return Kind::Empty;
    // SQLite takes a file of one byte, whatever it is, for a database that holds no table yet.
    if (fileSize == 1)
        return Kind::Database;
    unsigned char header[HeaderSize] = {};
    std::memcpy(header, start.constData(), std::min(size_t(start.size()), HeaderSize));
    return IsHeaderOfDatabase(header, fileSize) ? Kind::Database : Kind::NoDatabase;
}

namespace
{
// The first bytes of the plain file at path (up to the header's), and its size; nothing when it is no plain
// file or could not be read.
std::optional<std::pair<QByteArray, qint64>> StartOf(const QString &path)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    // Not blocking: a pipe put in the store's place does not hold the caller.
    const int fd = calls.open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    char start[HeaderSize] = {};
    ssize_t read = -1;
    if (calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        read = FileSystemCalls::ReadUpTo(fd, start, sizeof start);
    calls.close(fd);
    if (read < 0)
        return std::nullopt;
    // A file that grew since it was looked up counts with what was read of it.
    return std::make_pair(QByteArray(start, read), std::max<qint64>(status.st_size, read));
}

constexpr int WriteVersionByte = 18;
} // namespace

DatabaseHeader::Kind DatabaseHeader::Of(const QString &path)
{
    const auto start = StartOf(path);
    return start ? OfStart(start->first, start->second) : Kind::NotRead;
}

std::optional<int> DatabaseHeader::WriteVersionOf(const QString &path)
{
    const auto start = StartOf(path);
    if (!start || start->first.size() <= WriteVersionByte || OfStart(start->first, start->second) != Kind::Database)
        return std::nullopt;
    return int(quint8(start->first.at(WriteVersionByte)));
}
