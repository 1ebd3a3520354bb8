#pragma once

#include "records/LogRecord.h"

#include <QByteArray>
#include <array>

class TrendFileWriter;

// One loaded sample of an alarm trend: its index, time and the values of gases 0 and 1.
struct AlarmSample {
    qint32 SampleNo = 0;
    DateValue DateTimes{0.0};
    std::array<float, 2> Value{};
};

// One alarm trend: 720 samples one Interval apart, 360 before the alarm time (Dates) and 360 from it
// on. Decoding writes the samples into the log's trend data file; ReLoad reads them back into the
// sample table. Stored as a Log_Head row (Types 2) and, for samples held in the record, Alarm_Data rows.
class clsAlarm : public clsLogRecord
{
  public:
    static constexpr int Samples = 720;
    static constexpr int SampleSlots = 721; // one more is held by ReLoad, but not readable
    static constexpr int BlockBytes = 0x3000;
    static constexpr int SamplesAt = 384; // the first sample record in its block
    static constexpr int SampleRecordSize = 16;

    clsAlarm();

    // Header and gas 0 to their defaults, counters, DataCount and the sample numbers and values of
    // samples 0 to 719 to 0, Key "", flags cleared. LogNo, Instrument, gas entry 1, the sample times
    // and sample 720 keep their values.
    void ClearDatas() override;

    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool duplicate) { m_duplicate = duplicate; }

    // Records the last ReLoad counted in the trend file (of which at most 721 are held).
    qint32 DataCount() const { return m_dataCount; }
    // A count of 720 or more is stored as 720.
    void setDataCount(qint32 count);
    // Sample i for 0 <= i <= 719: its time, or the date value 0 outside.
    DateValue DateTimes(qint32 i) const;
    void setDateTimes(qint32 i, const DateValue &time);
    // The value of gas 0 of sample i; 0 for any other gas or i.
    float value(qint16 gas, qint32 i) const;
    // Sets gas 0's value of sample i (whatever gas is given) for 0 <= i <= 719.
    void setvalue(qint16 gas, qint32 i, float value);

    // The header at st of a 0x3000-byte block; st ends after the lunch-break byte. Creates the year
    // and month folders. False (Error set) as the interval trend's header fails.
    bool SetHeader(const QByteArray &block, qint16 &st);
    // The sample record at st, `position` intervals from the alarm time (-360 to 359), into slots 1
    // and 2 of the trend file; st += 16. A reading of a gas without decimal places from a gas block
    // reads as NoValue. False when the record runs past the block or the writer fails; the caller flushes
    // the writer.
    bool SetData(const QByteArray &block, qint16 &st, TrendFileWriter &trendFile, qint32 position);

    // ---- Text lines of the log (AlarmText.cpp) ----
    // Each takes the line with its log number and type in columns 1-4 (a continuation line as it
    // stands); with TestFlag nothing is stored. Gas slots beyond the record's two are passed over.
    // Start line (the alarm time): as the interval trend's. Always true.
    bool SetDataBD(const QString &vData, bool TestFlag);
    // Serial number (columns 5-16) and Sampling (23), stored also when the line is rejected; false when
    // columns 18-21 are not numeric.
    bool SetDataBB(const QString &vData, bool TestFlag);
    // Gas definitions of slots 4 and 5, as the interval trend's.
    bool SetDataBC(const QString &vData, bool TestFlag);
    // Data records "B1" to "B6": the first line is remembered; continuation lines of B1 and B2 write
    // their samples around the alarm time (with Sampling 2 only samples 361 to 540, as records 1 to
    // 180). Skipped once Duplicate or Error is set. Always true.
    bool SetDataB0(const QString &vData, bool TestFlag, bool compress);
    // Gas slots 3 and 4 (checked, passed over): false when a slot is neither numeric nor blank.
    bool SetData96(const QString &vData, bool TestFlag);
    // One sample's time (Dates + (n - 181) intervals) and NoValue, n in columns 11-14 (1 to 720).
    bool SetDataXX(const QString &vData, bool TestFlag);

    // Loads the stored log SeqNo: header and gases 0 and 1 from Log_Head, the samples from the trend
    // file (a missing one gives none; more than 721 records are cut and the cut noted in the serial
    // log); writes the raw-data CSV when asked to. False when the database or the log is
    // missing, the stored folder is refused or a query fails.
    bool ReLoad() override;
    // Whether the next ReLoad writes the raw-data CSV; the opener of the log sets it.
    void setExportRawData(bool on) { m_exportRawData = on; }
    bool IsDuplicate();

    // The path of the log's trend data file; "" when Names or FolderID cannot name one inside Data/.
    QString TrendFilePath() const;

  protected:
    // Update and StoreIn: stores the Log_Head row (Dcount from the trend file) and an Alarm_Data row per held
    // sample in one transaction, unless Error is set or the log is stored already. Needs Instrument.
    bool WriteLog(LogTransaction &transaction) override;

  private:
    static bool InTable(qint32 i) { return i >= 0 && i < Samples; }
    bool ReadSamples(const QString &path);
    QStringList RawSampleLines() const;
    void WriteSampleLine(int slot, const QString &line);

    QString m_lastType; // record type of the last record line

    bool m_duplicate = false;
    qint32 m_dataCount = 0;
    bool m_exportRawData = false;
    std::array<qint32, 2> m_sampleCounters{};
    std::array<AlarmSample, SampleSlots> m_samples{};
};
