/*
 * Holds the fixed list of the four event kinds and reads one log's rows for a kind. ReadEventLog
 * reads the Log_Head row by SeqNo, then the kind's table by RelNo, newest first. EventFields turns
 * the current row into the texts after number and date.
 */
#include "browse/EventKinds.h"

#include "core/modGasCommon.h"

namespace
{
bool Fail(QString *failure, const QString &reason)
{
    if (failure)
        *failure = reason;
    return false;
}
} // namespace

const EventKind *FindEventKind(int kind)
{
    // A function-local static, so the returned pointers stay valid for the program's life.
    static const EventKind kinds[] = {
        {5, "VQ-3500 Data Sample (Alarm Events)", "Alarm_Event", {"Gas", "Event"}},
        {6, "VQ-3500 Data Sample (Trouble Events)", "Trouble_Event", {"Gas/Body", "Event"}},
        {7, "VQ-3500 Data Sample (Power Events)", "Power_Event", {"Power"}},
        {8, "VQ-3500 Data Sample (Sensor History)", "SensorHistory", {"SensorNO", "Gas", "FullScale"}},
    };
    for (const EventKind &k : kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

QStringList EventFields(int kind, const DbRecordSet &row)
{
    switch (kind) {
    case 5:
    case 6:
        return {row.Field(QStringLiteral("GasName")).toString(),
                modGasCommon::EventCodeName(qint32(row.IntField(QStringLiteral("Alarm_Type"), 0)))};
    case 7:
        return {row.YesNoField(QStringLiteral("Power_Type")) ? QStringLiteral("ON") : QStringLiteral("OFF")};
    // Any kind other than 5, 6 and 7 is read as a sensor-history row.
    default:
        return {row.Field(QStringLiteral("SensorNo")).toString(), row.Field(QStringLiteral("GasName")).toString(),
                row.Field(QStringLiteral("FullScale")).toString()};
    }
}

bool ReadEventLog(const EventKind &kind, qint32 seqNo, const QString &databasePath, DbRecordSet &head,
                  DbRecordSet &rows, QString *failure)
{
    Db db;
    if (!db.Open(databasePath))
        return Fail(failure, db.LastError());
    head = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {seqNo});
    if (!head.IsOpen())
        return Fail(failure, head.Error());
    // A missing head row gives key 0, and the detail query still runs with it.
    const qint64 key = head.Eof() ? 0 : head.IntField(QStringLiteral("SeqNo"));
    const QString table = QLatin1String(kind.table);
    // Only the sensor-history table may be absent; its absence is success with empty rows.
    if (kind.kind == 8 && !db.HasTable(table)) {
        rows = DbRecordSet();
        return true;
    }
    // The table name comes from the fixed list above, never from stored or outside text.
    rows = db.OpenRecordset(QStringLiteral("Select * From %1 Where RelNo = ? Order By Dates DESC;").arg(table),
                            {key});
    return rows.IsOpen() || Fail(failure, rows.Error());
}
