// Storing the events of an event log under the instrument's row of the kind, and loading that row back.
#include "records/EventLogRecord.h"

#include "core/Db.h"
#include "core/clsInstrument.h"
#include "records/KindHeadRow.h"
#include "records/StoreValues.h"

#include <QFileInfo>

namespace
{
// An event is stored already when the row holds one of the same gas, code and time to the second.
std::optional<bool> IsStored(Db &db, const QString &table, qint64 relNo, const EventItem &event)
{
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo From %1 Where RelNo = ? And GasNo = ? And Dates > ? And Dates < ? "
                       "And Alarm_Type = ?;")
            .arg(table),
        {relNo, event.GasNo, StoreValues::From(event.Dates), StoreValues::To(event.Dates), event.Events});
    if (!rows.IsOpen())
        return std::nullopt;
    return rows.RecordCount() > 0;
}
} // namespace

bool EventLogRecord::Update()
{
    ClearFailure();
    if (m_count <= 0 || Error())
        return true;
    const KindHeadRow::Identity identity = KindHeadRow::IdentityOf(m_header);
    const QString table = QLatin1String(m_kind.table);

    Db db;
    if (!db.Open(DatabaseFile()) || !db.BeginTrans())
        return Fail(db.LastError());
    qint64 relNo = KindHeadRow::Find(db, identity, m_kind.type);
    if (relNo < 0)
        return Fail(db.LastError());
    const bool newRow = relNo == 0;
    if (newRow) {
        if (!Instrument())
            return Fail(QStringLiteral("no instrument attached"));
        relNo = db.NextSeqNo(QStringLiteral("Log_Head"));
        KindHeadRow::NewRow row;
        row.seqNo = relNo;
        row.names = QLatin1String(m_kind.names);
        row.type = m_kind.type;
        row.writesLogNo = m_kind.writesLogNo;
        row.romNumber = Instrument()->RomNumber();
        row.sampling = m_header.Sampling;
        row.dcount = m_header.Dcount;
        if (relNo <= 0 || !KindHeadRow::Insert(db, row, m_header, m_gas[0]))
            return Fail(db.LastError());
    } else if (!KindHeadRow::Touch(db, identity, m_kind.type)) {
        return Fail(db.LastError());
    }

    qint64 nextSeq = db.NextSeqNo(table);
    if (nextSeq <= 0)
        return Fail(db.LastError());
    for (qint32 i = 0; i < m_count; ++i) {
        const EventItem &event = m_events[static_cast<size_t>(i)];
        if (!newRow || m_kind.checksUnderNewRow) {
            const auto stored = IsStored(db, table, relNo, event);
            if (!stored)
                return Fail(db.LastError());
            if (*stored)
                continue;
        }
        if (!db.Execute(QStringLiteral("Insert Into %1 (SeqNo,RelNo,GasNo,GasName,Alarm_Type,Dates) "
                                       "Values (?,?,?,?,?,?);")
                            .arg(table),
                        {nextSeq, relNo, event.GasNo, GasNameOf(event.GasNo), event.Events,
                         Db::DateParam(event.Dates)}))
            return Fail(db.LastError());
        ++nextSeq;
    }
    if (!db.CommitTrans())
        return Fail(db.LastError());
    return true;
}

bool EventLogRecord::ReLoad()
{
    ClearFailure();
    ClearLoaded();
    m_gas[1].Clear();
    m_count = 0;

    if (!QFileInfo::exists(DatabaseFile()))
        return Fail(QStringLiteral("database file %1 not found").arg(DatabaseFile()));
    Db db;
    if (!db.Open(DatabaseFile()))
        return Fail(db.LastError());
    const DbRecordSet head =
        db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?;"), {SeqNo()});
    if (!head.IsOpen())
        return Fail(db.LastError());
    if (head.Eof())
        return Fail(QStringLiteral("no stored log %1").arg(SeqNo()));
    ReadLogHead(head);
    ReadGasGroup(head, 2, m_gas[1]);
    return true;
}
