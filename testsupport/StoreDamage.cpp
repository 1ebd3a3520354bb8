#include "testsupport/StoreDamage.h"

#include "core/Db.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace StoreDamage
{
namespace
{
quint32 BigEndian(const QByteArray &bytes, qint64 at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Written(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs the unfinished transaction and takes the store's files as they stand in the middle of it (the suffixes
// named), as a kill would leave them.
bool TakeFilesMidway(const QString &databasePath, bool writeAheadLog, QHash<QString, QByteArray> *files)
{
    Db db;
    if (!db.Open(databasePath) || !db.Execute(QStringLiteral("PRAGMA cache_size = 2;")))
        return false;
    if (writeAheadLog && (!db.OpenRecordset(QStringLiteral("PRAGMA journal_mode = WAL;")).IsOpen() ||
                          !db.Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0;"))))
        return false;
    if (!db.BeginTrans() || !db.Execute(QStringLiteral("Create Table CrashFill (Body)")))
        return false;
    for (int row = 0; row < 40; ++row) {
        if (!db.Execute(QStringLiteral("Insert Into CrashFill (Body) Values (zeroblob(2000))")))
            return false;
    }
    // A write-ahead log holds the transaction once it is committed, and the store's file not yet.
    if (writeAheadLog && !db.CommitTrans())
        return false;
    const QStringList suffixes = writeAheadLog ? QStringList{"", "-wal", "-shm"} : QStringList{"", "-journal"};
    for (const QString &suffix : suffixes)
        files->insert(suffix, Bytes(databasePath + suffix));
    return std::all_of(suffixes.begin(), suffixes.end(),
                       [&](const QString &suffix) { return !files->value(suffix).isEmpty(); });
}
} // namespace

bool LeaveCrashed(const QString &databasePath, Crash crash)
{
    const bool writeAheadLog = crash == Crash::WriteAheadLogExtended;
    QHash<QString, QByteArray> files;
    if (!TakeFilesMidway(databasePath, writeAheadLog, &files))
        return false;
    QByteArray &store = files[QString()];
    constexpr int Piece = 1000;
    switch (crash) {
    case Crash::HotJournalCutShort:
        store.chop(Piece);
        break;
    case Crash::HotJournalPageOneTorn:
        store.replace(0, 512, QByteArray(512, '\0'));
        break;
    case Crash::HotJournalExtended:
    case Crash::WriteAheadLogExtended:
        store.append(QByteArray(Piece, '\x5a'));
        break;
    }
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!Written(databasePath + it.key(), it.value()))
            return false;
    }
    return true;
}

bool LeaveCrashedWithAJournalThatUnmakesIt(const QString &databasePath)
{
    QHash<QString, QByteArray> files;
    if (!TakeFilesMidway(databasePath, false, &files))
        return false;
    QByteArray &journal = files[QStringLiteral("-journal")];
    // The journal's header fills its first sector (its size at byte 20, the page size at 24); each record
    // after it is a page number, the page and a checksum. The checksum adds every 200th byte counted back
    // from the page's end, none of the first 16 of a page of 4096 bytes or fewer.
    const qint64 sector = BigEndian(journal, 20, 4);
    const qint64 pageSize = BigEndian(journal, 24, 4);
    for (qint64 at = sector; pageSize <= 4096 && at + 4 + pageSize + 4 <= journal.size(); at += 4 + pageSize + 4) {
        if (BigEndian(journal, at, 4) != 1)
            continue;
        journal.replace(at + 4, 16, QByteArray("SQLite format 4\0", 16));
        return Written(databasePath, files.value(QString())) && Written(databasePath + "-journal", journal);
    }
    return false;
}

bool ReferenceAPageTwice(const QString &databasePath, const QString &table)
{
    qint64 root = 0;
    {
        Db db;
        if (!db.Open(databasePath))
            return false;
        const DbRecordSet rows = db.OpenRecordset(
            QStringLiteral("Select rootpage From sqlite_master Where type = 'table' And name = ? Collate NoCase"), {table});
        root = rows.IsOpen() && !rows.Eof() ? rows.IntField(QStringLiteral("rootpage")) : 0;
    }
    QFile file(databasePath);
    if (root < 2 || !file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    qint64 pageSize = BigEndian(bytes, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 page = (root - 1) * pageSize;
    // An interior table page: flag 5, its cell count at 3, its cell pointers from 12 on; each cell
    // starts with the child's page number.
    if (page + pageSize > bytes.size() || quint8(bytes[page]) != 0x05 || BigEndian(bytes, page + 3, 2) < 2)
        return false;
    const qint64 first = page + BigEndian(bytes, page + 12, 2);
    const qint64 second = page + BigEndian(bytes, page + 14, 2);
    for (int i = 0; i < 4; ++i)
        bytes[first + i] = bytes[second + i];
    return file.seek(0) && file.write(bytes) == bytes.size() && file.flush();
}
} // namespace StoreDamage
