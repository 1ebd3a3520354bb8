// Loading a stored interval trend back: Log_Head, the trend data file and Interval_Event.
#include "core/Db.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "core/modTrendFile.h"
#include "records/SerialLogLine.h"
#include "records/StoreValues.h"
#include "records/TrendFiles.h"
#include "records/clsInterval.h"

#include <QFile>
#include <QtEndian>

namespace
{
constexpr qint32 CondenseAbove = 54000;
constexpr int ChunkRecords = 4096;

// One record of the trend file: gas slot 1 with the read-back rule, slots 2 to 5 as stored.
void DecodeRecord(const char *rec, IntervalDataRow &row)
{
    row.DateTimes = DateValue(qFromLittleEndian<double>(rec));
    for (int s = 0; s < clsInterval::ValueSlots; ++s) {
        const float stored = qFromLittleEndian<float>(rec + 8 + 4 * s);
        row.Value[static_cast<size_t>(s)] = s == 0 ? modTrendFile::ReadBackValue(stored) : stored;
    }
}

bool SameValues(const IntervalDataRow &a, const IntervalDataRow &b)
{
    return a.Value == b.Value;
}
} // namespace

bool clsInterval::ReLoad()
{
    ClearFailure();
    Db db;
    DbRecordSet head;
    if (!LoadLogHead(db, head))
        return false;
    ReadGasGroup(head, 2, m_gas[1]);
    if (m_header.Dcount > CondenseAbove)
        m_condensedView = true;

    bool ok = true;
    if (m_header.Names.isEmpty()) {
        m_dataCount = 0;
    } else {
        const QString path = TrendFilePath();
        ok = !path.isEmpty() ? ReadTrendRows(path) : NoDataFolder();
        if (path.isEmpty())
            m_dataCount = 0;
    }
    m_valueCount = m_dataCount;
    ok = ReadEventRows(db) && ok;
    db.Close();
    if (m_exportRawData && !WriteRawData(RawTrendLines()))
        ok = false;
    return ok;
}

// The trend file's records into data rows, condensed while CondensedView is on. A missing file gives
// no rows; a last, partial record is not read; rows past the table are cut and the cut noted.
bool clsInterval::ReadTrendRows(const QString &path)
{
    m_dataCount = 0;
    QFile file(path);
    bool ok = true;
    if (!OpenTrendForReload(file, ok))
        return ok;
    const qint64 records = file.size() / modTrendFile::RecordSize;
    const bool condensed = m_condensedView;
    qint32 n = 0;
    qint64 wanted = 0; // rows the whole file would give
    IntervalDataRow previous;
    bool previousWasChange = true;
    const auto keep = [&](const IntervalDataRow &row) {
        ++wanted;
        if (n >= DataRows)
            return;
        IntervalDataRow &slot = DataSlot(n);
        slot.SeqNo = n;
        slot.DateTimes = row.DateTimes;
        slot.Value = row.Value;
        ++n;
    };
    QByteArray chunk;
    for (qint64 i = 0; i < records; ++i) {
        const qint64 inChunk = i % ChunkRecords;
        if (inChunk == 0) {
            chunk = file.read(qint64(ChunkRecords) * modTrendFile::RecordSize);
            if (chunk.size() < qMin<qint64>(ChunkRecords, records - i) * modTrendFile::RecordSize)
                return Fail(QStringLiteral("trend file %1: %2").arg(path, file.errorString()));
        }
        IntervalDataRow row;
        DecodeRecord(chunk.constData() + inChunk * modTrendFile::RecordSize, row);
        const bool change = i == records - 1 || n == 0 || !SameValues(row, previous);
        if (condensed && !previousWasChange && change)
            keep(previous);
        if (change || !condensed)
            keep(row);
        previousWasChange = change;
        previous = row;
    }
    m_dataCount = n;
    if (wanted > n)
        SetSerialLog(modMain::LoadMessage(TrendFiles::RowsCutMessage, m_header.Names, n, wanted));
    return true;
}

// The events stored under the log's date, in SeqNo order; none leaves the event rows as they are. A
// log without a stored date (NULL) names no date to choose by: it takes every event stored under it.
bool clsInterval::ReadEventRows(Db &db)
{
    const bool dated = m_header.Dates.isValid();
    const DbRecordSet rows =
        dated ? db.OpenRecordset(
                    QStringLiteral("Select * From Interval_Event Where RelNo = ? And BaseDate > ? And BaseDate < ? "
                                   "Order by SeqNo;"),
                    {SeqNo(), StoreValues::From(m_header.Dates), StoreValues::To(m_header.Dates)})
              : db.OpenRecordset(QStringLiteral("Select * From Interval_Event Where RelNo = ? Order by SeqNo;"),
                                 {SeqNo()});
    if (!rows.IsOpen())
        return Fail(db.LastError());
    if (rows.RecordCount() == 0)
        return true;
    DbRecordSet walk = rows;
    qint32 k = 0;
    for (walk.MoveFirst(); !walk.Eof() && k < EventRows; walk.MoveNext(), ++k) {
        IntervalEventRow &row = EventSlot(k);
        row.SeqNo = static_cast<qint32>(walk.IntField(QStringLiteral("SeqNo"), 0));
        row.DateTimes = walk.DateField(QStringLiteral("Datetimes"), EmptyDate);
        row.Code[0] = walk.RealField(QStringLiteral("Gas1Event"), modGasCommon::NoValue);
        row.Code[1] = walk.RealField(QStringLiteral("Gas2Event"), modGasCommon::NoValue);
    }
    m_eventCount = k;
    if (rows.RecordCount() > k)
        SetSerialLog(modMain::LoadMessage(TrendFiles::RowsCutMessage, m_header.Names, k, rows.RecordCount()));
    return true;
}

// One line per data row (time and five values), then one per event row (time and both codes).
QStringList clsInterval::RawTrendLines() const
{
    QStringList lines;
    lines.reserve(m_dataCount + m_eventCount);
    for (qint32 r = 0; r < m_dataCount; ++r) {
        const IntervalDataRow &row = DataRow(r);
        QStringList fields{row.DateTimes.toGeneralDate()};
        for (const float v : row.Value)
            fields << TrendFiles::ValueText(v);
        lines << fields.join(QLatin1Char(','));
    }
    for (qint32 k = 0; k < m_eventCount; ++k) {
        const IntervalEventRow &row = EventRow(k);
        lines << QStringList{row.DateTimes.toGeneralDate(), modGasCommon::FormatGasValue(row.Code[0], 0),
                             modGasCommon::FormatGasValue(row.Code[1], 0)}
                     .join(QLatin1Char(','));
    }
    return lines;
}
