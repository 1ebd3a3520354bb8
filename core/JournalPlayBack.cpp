#include "core/JournalPlayBack.h"

#include "core/FileSystemCalls.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace
{
// Page 1 lies within the first page of the largest size; what SQLite plays back beyond it is copied too.
constexpr qint64 FirstPagesSize = 65536;
// A journal or log larger than this is not copied: a download's transaction writes far less.
constexpr qint64 LargestCopied = qint64(256) << 20;
// SQLite's primary result codes the trial tells apart: the answer it waits for, and the failures of the
// trial's own folder, which say nothing of the store.
constexpr int TrialNotADatabase = 26;
constexpr int TrialNoMemory = 7;
constexpr int TrialIoError = 10;
constexpr int TrialFull = 13;
constexpr int TrialCantOpen = 14;

// Up to `most` bytes of the plain file at path, a link not followed, and its size in *size. Nothing when it
// is no plain file or could not be read, or when it is larger than `most` and size is null (wanted whole).
std::optional<QByteArray> Bytes(const QString &path, qint64 most, qint64 *size)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    const int fd = calls.open(QFile::encodeName(path).constData(), flags, 0);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::optional<QByteArray> bytes;
    if (calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (size || status.st_size <= most)) {
        QByteArray read(std::min<qint64>(status.st_size, most), '\0');
        const ssize_t got = FileSystemCalls::ReadUpTo(fd, read.data(), size_t(read.size()));
        if (got >= 0)
            bytes = read.left(got);
        if (size)
            *size = std::max<qint64>(status.st_size, got);
    }
    calls.close(fd);
    return bytes;
}

// The bytes written at the start of a file of `size` bytes (the rest a hole, read as zeros).
bool Written(const QString &path, const QByteArray &bytes, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.resize(size) && file.flush();
}

// SQLite's primary result code of reading the schema of the store at path, 0 when it was read.
int SchemaReadResult(const QString &path)
{
    static QAtomicInteger<quint64> trials;
    const QString connection = QStringLiteral("vq3500-playback-%1").arg(++trials);
    int code = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        QSqlError error;
        if (!db.open()) {
            error = db.lastError();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("Select count(*) From sqlite_master;")))
                error = query.lastError();
            query.finish();
        }
        if (error.isValid()) {
            bool ok = false;
            code = error.nativeErrorCode().toInt(&ok) & 0xff;
            if (!ok)
                code = TrialCantOpen;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return code;
}
} // namespace

JournalPlayBack::Verdict JournalPlayBack::Try(const QString &path)
{
    // SQLite follows the store's links and looks beside the file they lead to.
    const QString store = QFileInfo(path).canonicalFilePath();
    if (store.isEmpty())
        return Verdict::NothingBeside;
    QList<std::pair<QString, QByteArray>> besides;
    for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal")}) {
        struct stat status {};
        if (FileSystemCalls::Current().lstat(QFile::encodeName(store + suffix).constData(), &status) != 0)
            continue;
        const std::optional<QByteArray> beside = Bytes(store + suffix, LargestCopied, nullptr);
        if (!beside)
            return Verdict::NotTried;
        besides.append({suffix, *beside});
    }
    if (besides.isEmpty())
        return Verdict::NothingBeside;
    qint64 size = 0;
    const std::optional<QByteArray> first = Bytes(store, FirstPagesSize, &size);
    QTemporaryDir trial;
    const QString copy = QDir(trial.path()).filePath(QStringLiteral("store"));
    // The copy has the store's size: SQLite weighs the header's count of pages against it.
    if (!first || !trial.isValid() || !Written(copy, *first, size))
        return Verdict::NotTried;
    for (const auto &[suffix, bytes] : besides) {
        if (!Written(copy + suffix, bytes, bytes.size()))
            return Verdict::NotTried;
    }
    switch (SchemaReadResult(copy)) {
    case TrialNotADatabase:
        return Verdict::NoDatabase;
    case TrialNoMemory:
    case TrialIoError:
    case TrialFull:
    case TrialCantOpen:
        return Verdict::NotTried;
    default:
        return Verdict::Database;
    }
}
