#include "logview/EventKinds.h"

#include "core/StoreReads.h"

namespace
{
bool Fail(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}
} // namespace

QStringList EventHeadings(const LogKindRegistry::LogKind &kind)
{
    QStringList headings;
    for (const LogKindRegistry::EventColumn &column : kind.eventColumns)
        headings << QLatin1String(column.heading);
    return headings;
}

QStringList EventFields(const LogKindRegistry::LogKind &kind, const DbRecordSet &row)
{
    QStringList fields;
    for (const LogKindRegistry::EventColumn &column : kind.eventColumns)
        fields << column.read(row);
    return fields;
}

DbRecordSet OpenDetailRows(Db &db, const LogKindRegistry::LogKind &kind, qint64 relNo)
{
    // The table name comes from the fixed kind table, never from stored or outside text. rowid is the
    // SeqNo of the tables this program creates and the stored order of a sensor-history table made
    // elsewhere, which has no SeqNo.
    return db.OpenRecordset(QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates DESC, rowid;")
                                .arg(QLatin1String(kind.detailTables[0])),
                            {relNo});
}

bool ReadEventLog(const LogKindRegistry::LogKind &kind, qint32 seqNo, const QString &databasePath,
                  DbRecordSet &head, DbRecordSet &rows, QString *failure)
{
    Db db;
    if (!db.Open(databasePath, StoreReads::BusyTimeoutMs()))
        return Fail(failure, db.LastError());
    head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {seqNo});
    if (!head.IsOpen())
        return Fail(failure, head.Error());
    const qint64 key = head.Eof() ? 0 : head.IntField(QStringLiteral("SeqNo"));
    const QString table = QLatin1String(kind.detailTables[0]);
    if (kind.tablesMadeElsewhere && !db.HasTable(table)) {
        rows = DbRecordSet();
        return true;
    }
    rows = OpenDetailRows(db, kind, key);
    return rows.IsOpen() || Fail(failure, rows.Error());
}
