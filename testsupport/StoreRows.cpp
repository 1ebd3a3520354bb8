#include "testsupport/StoreRows.h"

#include "core/Db.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace StoreRows
{

qint32 AddRow(const QString &table, const QVariantMap &columns)
{
    Db db;
    if (!db.Open())
        return 0;
    QVariantMap row = columns;
    if (!row.contains(QStringLiteral("SeqNo")))
        row.insert(QStringLiteral("SeqNo"), db.NextSeqNo(table));
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        marks << QStringLiteral("?");
        values << it.value();
    }
    const QString sql = QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(table, row.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    return db.Execute(sql, values) ? row.value(QStringLiteral("SeqNo")).toInt() : 0;
}

qint32 AddLog(const QVariantMap &columns)
{
    return AddRow(QStringLiteral("Log_head"), columns);
}

int Count(const QString &table, qint64 relNo)
{
    Db db;
    if (!db.Open())
        return -1;
    const DbRecordSet rs =
        relNo < 0 ? db.OpenRecordset(QStringLiteral("Select Count(*) As N From %1").arg(table))
                  : db.OpenRecordset(QStringLiteral("Select Count(*) As N From %1 Where RelNo = ?").arg(table), {relNo});
    return rs.IsOpen() ? int(rs.IntField(QStringLiteral("N"))) : -1;
}

bool WriteTrendFile(const QString &path, int records, const QVector<float> &values)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int n = 0; n < records; ++n) {
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << double(40000 + n);
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        out << (n < values.size() ? values.at(n) : 0.0f) << 0.0f << 0.0f << 0.0f << 0.0f;
    }
    return out.status() == QDataStream::Ok;
}

} // namespace StoreRows
