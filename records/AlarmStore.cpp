// Storing an alarm trend and loading it back.
#include "core/Db.h"
#include "core/Messages.h"
#include "core/clsInstrument.h"
#include "core/modTrendFile.h"
#include "records/LogHeadColumns.h"
#include "records/LogTransaction.h"
#include "records/SerialLogLine.h"
#include "records/TrendFiles.h"
#include "records/clsAlarm.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace
{
}

// A missing database file means nothing can be stored, so the answer is false without opening it.
bool clsAlarm::IsDuplicate()
{
    if (!QFileInfo::exists(DatabaseFile()))
        return false;
    Db db;
    bool stored = false;
    // True only when the open succeeds, the lookup succeeds, and the header is found under
    // AlarmTrend; any failure along the way answers false.
    return db.Open(DatabaseFile()) && LogHeadColumns::FindStored(db, m_header, AlarmTrend, stored) && stored;
}

bool clsAlarm::WriteLog(LogTransaction &transaction)
{
    bool answer = true;
    // When BeginOwnStore declines the store, answer already holds the result to give back.
    if (!BeginOwnStore(transaction, AlarmTrend, answer))
        return answer;
    Db &db = transaction.Connection();
    // A named log recounts Dcount from its trend file, so the head row carries the file's record
    // count rather than the loaded one.
    if (!m_header.Names.isEmpty())
        m_header.Dcount = static_cast<qint32>(TrendFiles::RecordCount(TrendFilePath()));

    const qint64 headKey = InsertOwnHead(db, AlarmTrend, m_header.Dcount, /*withLast*/ false);
    // A key of zero or less means the head insert did not happen.
    if (headKey <= 0)
        return false;

    // Data keys are taken once and then increased per row, so the rows get consecutive SeqNo
    // values; a non-positive key stops the loop at the check below.
    qint64 key = db.NextSeqNo(QStringLiteral("Alarm_Data"));
    for (qint32 i = 0; i < qMin(m_dataCount, qint32(Samples)); ++i, ++key) {
        const AlarmSample &sample = m_samples[static_cast<size_t>(i)];
        StoreValues::Row data;
        data.Add(QStringLiteral("SeqNo"), key)
            .Add(QStringLiteral("RelNo"), headKey)
            .Add(QStringLiteral("Datetimes"), Db::DateParam(sample.DateTimes))
            .Add(QStringLiteral("Gas1Value"), StoreValues::Single(sample.Value[0]))
            .Add(QStringLiteral("Gas2Value"), StoreValues::Single(sample.Value[1]));
        // Any failed row returns through Fail before the commit, so none of this log's rows are
        // committed.
        if (key <= 0 || !db.Execute(data.InsertInto(QStringLiteral("Alarm_Data")), data.Values()))
            return Fail(db.LastError());
    }
    if (!transaction.Commit())
        return Fail(db.LastError());
    return true;
}

bool clsAlarm::ReLoad()
{
    ClearFailure();
    Db db;
    DbRecordSet head;
    if (!LoadLogHead(db, head))
        return false;
    // The second gas group of the head row goes into entry 1.
    ReadGasGroup(head, 2, m_gas[1]);
    // The database is closed before the trend file is read.
    db.Close();

    // A log without a name has no samples, as an interval trend without one.
    if (m_header.Names.isEmpty()) {
        m_dataCount = 0;
        return true;
    }
    const QString path = TrendFilePath();
    if (path.isEmpty()) {
        m_dataCount = 0;
        return NoDataFolder();
    }
    // Raw export runs only after the samples are read, and a failed export makes the reload fail.
    return ReadSamples(path) && (!m_exportRawData || WriteRawData(RawSampleLines()));
}

// One line per sample: time and both values.
QStringList clsAlarm::RawSampleLines() const
{
    QStringList lines;
    // Capped at SampleSlots, since the sample table holds no more than that.
    for (qint32 i = 0; i < qMin(m_dataCount, qint32(SampleSlots)); ++i) {
        const AlarmSample &s = m_samples[static_cast<size_t>(i)];
        lines << QStringList{s.DateTimes.toGeneralDate(), TrendFiles::ValueText(s.Value[0]),
                             TrendFiles::ValueText(s.Value[1])}
                     .join(QLatin1Char(','));
    }
    return lines;
}

// The trend file's records into the sample table: at most 721; a missing file gives none.
bool clsAlarm::ReadSamples(const QString &path)
{
    // Reset first, so an early return leaves no stale samples.
    m_dataCount = 0;
    QFile file(path);
    bool ok = true;
    // When the open declines, ok holds the answer; the comment above gives true with no samples
    // for a missing file.
    if (!OpenTrendForReload(file, ok))
        return ok;
    const qint64 counted = TrendFiles::RecordCount(path);
    // Each record is read as a little-endian double date at offset 0 and two floats at offsets 8
    // and 12; integer division below drops any trailing partial record.
    const QByteArray all = file.read(qint64(SampleSlots) * modTrendFile::RecordSize);
    const qint32 held = static_cast<qint32>(all.size() / modTrendFile::RecordSize);
    for (qint32 i = 0; i < held; ++i) {
        const char *rec = all.constData() + qint64(i) * modTrendFile::RecordSize;
        AlarmSample &s = m_samples[static_cast<size_t>(i)];
        s.SampleNo = i;
        s.DateTimes = DateValue(qFromLittleEndian<double>(rec));
        s.Value[0] = modTrendFile::ReadBackValue(qFromLittleEndian<float>(rec + 8));
        s.Value[1] = modTrendFile::ReadBackValue(qFromLittleEndian<float>(rec + 12));
    }
    // A last, partial record that the rounding counts is not there to read.
    m_dataCount = static_cast<qint32>(qMin<qint64>(counted, held < SampleSlots ? held : counted));
    // A file with more records than the table holds logs a message naming the log, the limit and
    // the full count.
    if (counted > SampleSlots)
        SetSerialLog(modMain::LoadMessage(TrendFiles::RowsCutMessage, m_header.Names, SampleSlots, counted));
    return true;
}
