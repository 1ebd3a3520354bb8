#include "core/JournalPlayBack.h"

#include "core/FileSystemCalls.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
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

// Bytes copied at a time: the journal is copied through this much memory, whatever its size.
constexpr qint64 CopyChunk = qint64(1) << 20;

// Copies up to `most` bytes of the plain file at `from` (a link not followed) into a new file `to`, a chunk
// at a time, and gives the copy the source's size in *size (the rest a hole, read as zeros). False when it
// is no plain file, could not be read or written, or is larger than `most` and size is null (wanted whole).
bool Copied(const QString &from, const QString &to, qint64 most, qint64 *size)
{
    const FileSystemCalls::Table &calls = FileSystemCalls::Current();
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    const int fd = calls.open(QFile::encodeName(from).constData(), flags, 0);
    if (fd < 0)
        return false;
    struct stat status {};
    bool copied = calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (size || status.st_size <= most);
    QFile copy(to);
    copied = copied && copy.open(QIODevice::WriteOnly);
    QByteArray chunk(std::min(CopyChunk, most), '\0');
    qint64 total = 0;
    while (copied && total < most) {
        const qint64 wanted = std::min<qint64>(chunk.size(), most - total);
        const ssize_t got = FileSystemCalls::ReadUpTo(fd, chunk.data(), size_t(wanted));
        copied = got >= 0 && copy.write(chunk.constData(), got) == got;
        if (got <= 0)
            break;
        total += got;
    }
    calls.close(fd);
    const qint64 length = size ? std::max<qint64>(status.st_size, total) : total;
    if (size)
        *size = length;
    return copied && copy.resize(length) && copy.flush();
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
    QStringList besides;
    for (const QLatin1String suffix : {QLatin1String("-journal"), QLatin1String("-wal")}) {
        struct stat status {};
        if (FileSystemCalls::Current().lstat(QFile::encodeName(store + suffix).constData(), &status) == 0)
            besides.append(suffix);
    }
    if (besides.isEmpty())
        return Verdict::NothingBeside;
    QTemporaryDir trial;
    if (!trial.isValid())
        return Verdict::NotTried;
    const QString copy = QDir(trial.path()).filePath(QStringLiteral("store"));
    // The journal and log first, as SQLite meets them, each whole; then the store's first pages in a file of its
    // size: SQLite weighs the header's count of pages against it.
    for (const QString &suffix : besides) {
        if (!Copied(store + suffix, copy + suffix, LargestCopied, nullptr))
            return Verdict::NotTried;
    }
    qint64 size = 0;
    if (!Copied(store, copy, FirstPagesSize, &size))
        return Verdict::NotTried;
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
