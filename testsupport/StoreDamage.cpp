#include "testsupport/StoreDamage.h"

#include "core/Db.h"

#include <QFile>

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
} // namespace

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
