/*
 * Holds one alarm trend's header and samples and decodes it from a memory-image block. SetHeader
 * reads the header and names the trend log. SetData is then called once per 16-byte sample record
 * and writes each kept gas slot into the trend file through a TrendFileWriter the caller owns. The
 * per-slot counters number the trend-file records, so SetData calls must follow SetHeader in
 * sample order, and ClearDatas restarts the numbering.
 */
#include "records/clsAlarm.h"

#include "core/TrendFileWriter.h"
#include "core/modGasCommon.h"
#include "records/ImageValues.h"
#include "records/LogBlockHeader.h"
#include "records/LogNames.h"
#include "records/TrendSamples.h"

clsAlarm::clsAlarm()
{
    ClearDatas();
}

void clsAlarm::ClearDatas()
{
    setKey(QString());
    setError(false);
    ClearCommon();
    ClearFailure();
    m_duplicate = false;
    m_dataCount = 0;
    // With the counters back at 0, the next SetData writes record 1 of each slot.
    m_sampleCounters.fill(0);
    for (int i = 0; i < Samples; ++i) {
        m_samples[static_cast<size_t>(i)].SampleNo = 0;
        m_samples[static_cast<size_t>(i)].Value.fill(0.0f);
    }
}

void clsAlarm::setDataCount(qint32 count)
{
    // qMin only caps the count from above; a negative count is stored as given.
    m_dataCount = qMin(count, qint32(Samples));
}

DateValue clsAlarm::DateTimes(qint32 i) const
{
    // Slot 720 and negative indexes read as date value 0.
    return InTable(i) ? m_samples[static_cast<size_t>(i)].DateTimes : DateValue(0.0);
}

void clsAlarm::setDateTimes(qint32 i, const DateValue &time)
{
    if (InTable(i))
        m_samples[static_cast<size_t>(i)].DateTimes = time;
}

float clsAlarm::value(qint16 gas, qint32 i) const
{
    return gas == 0 && InTable(i) ? m_samples[static_cast<size_t>(i)].Value[0] : 0.0f;
}

void clsAlarm::setvalue(qint16, qint32 i, float value)
{
    if (InTable(i))
        m_samples[static_cast<size_t>(i)].Value[0] = value;
}

QString clsAlarm::TrendFilePath() const
{
    return LogNames::TrendFilePath(m_header.FolderID, m_header.Names);
}

bool clsAlarm::SetHeader(const QByteArray &block, qint16 &st)
{
    QString why;
    const LogBlockHeader::Options options{/*serial03Rule*/ true, /*samplingFromCode*/ false,
                                          /*rangeMarkers*/ true};
    if (!LogBlockHeader::Decode(block, st, m_header, m_gas, options, &why))
        return DecodeFailure(why);
    return NameTrendLog(QStringLiteral("al"));
}

bool clsAlarm::SetData(const QByteArray &block, qint16 &st, TrendFileWriter &trendFile, qint32 position)
{
    const qsizetype at = st;
    // st moves past the record before the bounds test, so even a failing record advances it by 16.
    st = static_cast<qint16>(st + SampleRecordSize);
    if (!ImageValues::Inside(block, at, SampleRecordSize))
        return DecodeFailure(QStringLiteral("alarm trend sample cut short"));
    // Byte 1 is a presence mask: bit s set means slot s has a big-endian reading at bytes 2+2s.
    // With mask 0x01, slot 0 is read and slot 1 gets NoValue.
    const quint8 present = quint8(block.at(at + 1));
    // Example: position -360 with an Interval of 10 gives a time 3600 seconds before the alarm
    // time.
    const DateValue time = m_header.Dates.addSeconds(double(position) * m_header.Interval);
    // Only the slots the record keeps; further gas slots are passed over.
    for (int s = 0; s < GasEntries; ++s) {
        qint32 &counter = m_sampleCounters[static_cast<size_t>(s)];
        // The counter goes up before Put, so trend records are numbered from 1 and a failed Put
        // still uses up its number.
        ++counter;
        float v = modGasCommon::NoValue;
        if (present & (1 << s))
            v = TrendSamples::FieldValue(*ImageValues::BE16(block, at + 2 + 2 * s),
                                         m_gas[static_cast<size_t>(s)].Point);
        // Record slot s goes to trend-file slot s + 1.
        if (!trendFile.Put(counter, static_cast<qint16>(s + 1), v, time))
            return DecodeFailure(QStringLiteral("the trend file cannot be written: %1").arg(trendFile.Why()));
    }
    return true;
}
