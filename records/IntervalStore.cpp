// Storing an interval trend: Log_Head, Interval_Data and Interval_Event rows in one transaction.
#include "core/Db.h"
#include "core/clsInstrument.h"
#include "records/LogHeadColumns.h"
#include "records/LogTransaction.h"
#include "records/TrendFiles.h"
#include "records/clsInterval.h"

#include <QFileInfo>

namespace
{
using StoreValues::Single;

DataType TypeOf(const LogHeaderFields &header)
{
    // Sampling 0 is stored as IntervalTrend and any other value as BarHole.
    return header.Sampling == 0 ? IntervalTrend : BarHole;
}
} // namespace

bool clsInterval::IsDuplicate()
{
    // Without a database file nothing can be stored yet, so no connection is opened.
    if (!QFileInfo::exists(DatabaseFile()))
        return false;
    Db db;
    bool stored = false;
    // The result is true only when the open and the lookup both succeed and the header is found. A
    // failure in either reads as "not a duplicate".
    return db.Open(DatabaseFile()) && LogHeadColumns::FindStored(db, m_header, TypeOf(m_header), stored) &&
           stored;
}

bool clsInterval::WriteLog(LogTransaction &transaction)
{
    ClearFailure();
    // True is returned so the caller sees success, though nothing is written.
    if (m_header.Sampling == 1 && !m_hasBarHoleReading)
        return true; // a bar-hole log whose trailer gave no reading is not kept
    bool answer = true;
    // When BeginOwnStore returns false, its answer becomes the result.
    if (!BeginOwnStore(transaction, TypeOf(m_header), answer))
        return answer;
    Db &db = transaction.Connection();

    const qint64 trendRecords = m_header.Names.isEmpty() ? 0 : TrendFiles::RecordCount(TrendFilePath());
    // Dcount counts the trend file's records plus the events, not the data rows in memory. Example
    // from the tests: 2800 bytes give 100 records, plus 3 events makes 103.
    m_header.Dcount = static_cast<qint32>(trendRecords + m_eventCount);

    const qint64 headKey = InsertOwnHead(db, TypeOf(m_header), m_header.Dcount, /*withLast*/ true);
    if (headKey <= 0)
        return false;

    // Keys rise by one from NextSeqNo for each row, and a key of 0 or below fails the row. Only
    // Gas1Value to Gas4Value are written.
    qint64 key = db.NextSeqNo(QStringLiteral("Interval_Data"));
    for (qint32 r = 0; r < m_dataCount; ++r, ++key) {
        const IntervalDataRow &row = DataRow(r);
        StoreValues::Row data;
        data.Add(QStringLiteral("SeqNo"), key)
            .Add(QStringLiteral("RelNo"), headKey)
            .Add(QStringLiteral("Datetimes"), Db::DateParam(row.DateTimes))
            .Add(QStringLiteral("EvtTime"), Db::DateParam(row.StartTime));
        for (int g = 0; g < 4; ++g)
            data.Add(QStringLiteral("Gas%1Value").arg(g + 1), Single(row.Value[static_cast<size_t>(g)]));
        if (key <= 0 || !db.Execute(data.InsertInto(QStringLiteral("Interval_Data")), data.Values()))
            return Fail(db.LastError());
    }

    key = db.NextSeqNo(QStringLiteral("Interval_Event"));
    for (qint32 k = 0; k < m_eventCount; ++k, ++key) {
        const IntervalEventRow &row = EventRow(k);
        StoreValues::Row event;
        event.Add(QStringLiteral("SeqNo"), key)
            .Add(QStringLiteral("RelNo"), headKey)
            .Add(QStringLiteral("Datetimes"), Db::DateParam(row.DateTimes))
            .Add(QStringLiteral("BaseDate"), Db::DateParam(row.BaseDate))
            .Add(QStringLiteral("Gas1Event"), qRound(row.Code[0]))
            .Add(QStringLiteral("Gas2Event"), qRound(row.Code[1]));
        if (key <= 0 || !db.Execute(event.InsertInto(QStringLiteral("Interval_Event")), event.Values()))
            return Fail(db.LastError());
    }
    // Every failure above returns before this commit. A failing event insert therefore leaves no
    // Log_Head row, as AFailingDetailRowLeavesNothingOfTheLog checks.
    if (!transaction.Commit())
        return Fail(db.LastError());
    return true;
}
