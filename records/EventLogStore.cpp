// Storing the events of an event log under the instrument's row of the kind, and loading that row back.
#include "records/EventLogRecord.h"

#include "core/Db.h"
#include "core/clsInstrument.h"
#include "records/KindHeadRow.h"
#include "records/LogTransaction.h"
#include "records/StoreValues.h"

namespace
{
// An event is stored already when the row holds one of the same gas, code and time to the second.
std::optional<bool> IsEventLogStored(Db &db, const QString &table, qint64 relNo, const EventItem &event)
{
    // The Dates bounds come from StoreValues::From and StoreValues::To of the event's own time, so
    // any stored row of the same second matches. RelNo ties the match to one head row.
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo From %1 Where RelNo = ? And GasNo = ? And Dates > ? And Dates < ? "
                       "And Alarm_Type = ?;")
            .arg(table),
        {relNo, event.GasNo, StoreValues::From(event.Dates), StoreValues::To(event.Dates), event.Events});
    // A query that fails to open gives nullopt, not false, so the caller can tell a database
    // failure, which it reports through db.LastError(), from an event that is simply not stored
    // yet.
    if (!rows.IsOpen())
        return std::nullopt;
    return rows.RecordCount() > 0;
}
} // namespace

bool EventLogRecord::WriteLog(LogTransaction &transaction)
{
    ClearFailure();
    // An empty list, or a record flagged Error, counts as a successful write that stores nothing,
    // so the caller goes on with its other records.
    if (m_count <= 0 || Error())
        return true;
    const QString table = QLatin1String(m_kind.table);
    std::optional<KindHeadRow::NewRow> row; // a new row needs the instrument's ROM number
    if (Instrument()) {
        row.emplace();
        row->names = QLatin1String(m_kind.names);
        row->type = m_kind.type;
        row->writesLogNo = m_kind.writesLogNo;
        row->romNumber = Instrument()->RomNumber();
        row->sampling = m_header.Sampling;
        row->dcount = m_header.Dcount;
    }

    Db &db = transaction.Connection();
    // Every failure after Begin returns before Commit, so a head row and its events are committed
    // together or not at all.
    if (!transaction.Begin())
        return Fail(db.LastError());
    const KindHeadRow::Placed head = KindHeadRow::FindOrInsert(db, row, m_kind.type, m_header, m_gas[0]);
    // A negative seqNo means the lookup or insert failed in the database. Zero is the
    // no-instrument case handled next.
    if (head.seqNo < 0)
        return Fail(db.LastError());
    if (head.seqNo == 0)
        return Fail(QStringLiteral("no instrument attached"));
    const qint64 relNo = head.seqNo;

    // The key is fetched once and then counted up locally. If it is 41, three new events get 41,
    // 42 and 43, and a skipped duplicate uses no key.
    qint64 nextSeq = db.NextSeqNo(table);
    if (nextSeq <= 0)
        return Fail(db.LastError());
    for (qint32 i = 0; i < m_count; ++i) {
        const EventItem &event = m_events[static_cast<size_t>(i)];
        // A head row that was just added holds no events yet, so the duplicate query is skipped
        // there unless the kind sets checksUnderNewRow.
        if (!head.added || m_kind.checksUnderNewRow) {
            const auto stored = IsEventLogStored(db, table, relNo, event);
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
        // The key advances only after a successful insert.
        ++nextSeq;
    }
    if (!transaction.Commit())
        return Fail(db.LastError());
    return true;
}

bool EventLogRecord::ReLoad()
{
    ClearFailure();
    // All loaded state and the count are cleared first, so a failed LoadLogHead leaves the record
    // empty rather than half old.
    ClearLoaded();
    m_gas[1].Clear();
    m_count = 0;

    Db db;
    DbRecordSet head;
    if (!LoadLogHead(db, head))
        return false;
    // Only the head row is read: group 2 of its gas columns fills m_gas[1]. The events stay
    // unloaded and m_count stays 0.
    ReadGasGroup(head, 2, m_gas[1]);
    return true;
}
