// Storing power events under the instrument's power-event row, and loading that row back.
#include "records/clsPowerEvent.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/KindHeadRow.h"
#include "records/LogTransaction.h"
#include "records/StoreValues.h"

namespace
{
// The header a power-event row is made from: the attached instrument's identity, every count and
// limit 0 (a power-event block carries no log header).
LogHeaderFields RowHeader(const clsInstrument &instrument)
{
    LogHeaderFields header;
    header.setUserID(instrument.UserID());
    header.setStationID(instrument.StationID());
    header.setSerialNo(instrument.SerialNo());
    return header;
}

// An event is stored already when the row holds one of the same time to the second.
std::optional<bool> IsPowerEventStored(Db &db, qint64 relNo, const DateValue &dates)
{
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select SeqNo From Power_Event Where RelNo = ? And Dates > ? And Dates < ?;"),
        {relNo, StoreValues::From(dates), StoreValues::To(dates)});
    if (!rows.IsOpen())
        return std::nullopt;
    return rows.RecordCount() > 0;
}
} // namespace

bool clsPowerEvent::WriteLog(LogTransaction &transaction)
{
    ClearFailure();
    if (m_count <= 0 || Error())
        return true;
    if (!Instrument())
        return Fail(QStringLiteral("no instrument attached"));
    KindHeadRow::NewRow row;
    row.names = QStringLiteral("Power Events");
    row.type = PowerEvents;
    row.writesLogNo = false;
    row.romNumber = Instrument()->RomNumber();

    Db &db = transaction.Connection();
    if (!transaction.Begin())
        return Fail(db.LastError());
    const qint64 relNo =
        KindHeadRow::FindOrInsert(db, row, PowerEvents, RowHeader(*Instrument()), m_gas[0]).seqNo;
    if (relNo <= 0)
        return Fail(db.LastError());

    qint64 nextSeq = db.NextSeqNo(QStringLiteral("Power_Event"));
    if (nextSeq <= 0)
        return Fail(db.LastError());
    for (qint32 i = 0; i < m_count; ++i) {
        const PowerEventItem &event = m_events[static_cast<size_t>(i)];
        const auto stored = IsPowerEventStored(db, relNo, event.Dates);
        if (!stored)
            return Fail(db.LastError());
        if (*stored)
            continue;
        if (!db.Execute(QStringLiteral("Insert Into Power_Event (SeqNo,RelNo,LogCnt,Dates,Power_Type) "
                                       "Values (?,?,?,?,?);"),
                        {nextSeq, relNo, event.LogCnt, Db::DateParam(event.Dates), Db::YesNo(event.Flags)}))
            return Fail(db.LastError());
        ++nextSeq;
    }
    if (!transaction.Commit())
        return Fail(db.LastError());
    return true;
}

bool clsPowerEvent::ReLoad()
{
    ClearFailure();
    ClearLoaded();
    m_count = 0;

    Db db;
    DbRecordSet head;
    return LoadLogHead(db, head);
}
