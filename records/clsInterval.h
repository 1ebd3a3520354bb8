#pragma once

#include "records/LogRecord.h"

#include <QByteArray>

class TrendFileWriter;
#include <QIODevice>
#include <array>
#include <vector>

// One row of an interval trend's data table: a sample time and the values of gas slots 0 to 4.
struct IntervalDataRow {
    qint32 SeqNo = 0;
    DateValue DateTimes{0.0};
    std::array<float, 5> Value{};
    DateValue StartTime{0.0}; // stored as Interval_Data.EvtTime
};

// One row of the event table: a time and the EventCode of gas slots 0 and 1 (NoValue where that gas
// had no event then), with the log date the event was added under.
struct IntervalEventRow {
    qint32 SeqNo = 0;
    DateValue DateTimes{0.0};
    std::array<double, 2> Code{}; // as stored: a store made elsewhere may hold any number
    DateValue BaseDate{0.0};
};

// One interval trend: header, gas settings and statistics, a data table (54,001 rows) and an event
// table (2,049 rows). Samples decoded from the memory image go to the log's trend data file; the data
// rows are filled by ReLoad and AddValue. Stored as Log_Head (Types 1, or 9 for a bar-hole log),
// Interval_Data and Interval_Event rows.
class clsInterval : public clsLogRecord
{
  public:
    static constexpr qint32 DataRows = 54001;
    static constexpr qint32 EventRows = 2049;
    static constexpr int ValueSlots = 5;
    static constexpr int EventSlots = 2;

    clsInterval();

    // Header and gas 0 to their defaults, counts to 0, Key "", flags cleared. LogNo, BaseDate,
    // ValueCount, Instrument, gas entry 1 and the rows themselves keep their values.
    void ClearDatas() override;

    // How the next ReLoad reads the trend: condensed (the first and last of every run of equal
    // records) and with the raw-data CSV. The opener of the log sets both; ReLoad turns the condensed
    // form on for a log too long for the full table.
    bool CondensedView() const { return m_condensedView; }
    void setCondensedView(bool on) { m_condensedView = on; }
    void setExportRawData(bool on) { m_exportRawData = on; }

    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool duplicate) { m_duplicate = duplicate; }
    DateValue BaseDate() const { return m_baseDate; }
    void setBaseDate(const DateValue &date) { m_baseDate = date; }
    bool HasBarHoleReading() const { return m_hasBarHoleReading; }
    qint32 SampleCounter(int slot) const { return m_sampleCounters[static_cast<size_t>(slot)]; }

    qint32 DataCount() const { return m_dataCount; }
    // Stored only when 0 <= count < 54000.
    void setDataCount(qint32 count);
    qint32 ValueCount() const { return m_valueCount; }
    void setValueCount(qint32 count) { m_valueCount = count; }
    qint32 EventCount() const { return m_eventCount; }
    // Stored when it lies in 0 to 2049; any other count is ignored.
    void setEventCount(qint32 count);

    // Row accessors: the date value 0 (times) or Empty (values) outside the rows in use, where the
    // set side does nothing. A gas outside the row's slots answers Empty and is ignored too.
    DateValue DateTimes(qint32 row) const;
    void setDateTimes(qint32 row, const DateValue &time);
    DateValue StartTime(qint32 row) const;
    void setStartTime(qint32 row, const DateValue &time);
    QVariant GasValue(qint16 gas, qint32 row) const;
    void setGasValue(qint16 gas, qint32 row, const QVariant &value);
    DateValue EventDateTimes(qint32 row) const;
    void setEventDateTimes(qint32 row, const DateValue &time);
    QVariant GasEvent(qint16 gas, qint32 row) const;
    void setGasEvent(qint16 gas, qint32 row, const QVariant &value);
    // The whole rows, for readers that walk many of them (rows 0 to count - 1 are in use).
    const IntervalDataRow &DataRow(qint32 row) const { return m_data[static_cast<size_t>(row)]; }
    const IntervalEventRow &EventRow(qint32 row) const { return m_events[static_cast<size_t>(row)]; }

    // Puts the event into the last row of that exact time whose code for the gas is still NoValue, or
    // into a new row; answers the row, or -1 (nothing added) when the table is full or the gas is not 0/1.
    qint32 AddEvents(qint16 gas, const DateValue &time, qint32 code, const DateValue &baseDate);
    // Whether a new state code outranks the one held now.
    static bool priorityEvent(qint32 newCode, double currentCode);
    // Puts the value into the last data row of that exact time, or a new row (other values NoValue);
    // answers the row, or -1 (nothing added) when the table is full or the gas is outside 0 to 4.
    qint32 AddValue(qint16 gas, const DateValue &time, float value);

    // ---- Decoding of the memory image's sections (IntervalDecode.cpp) ----
    // The header section at st; st ends after it. Creates the log's year and month folders. False
    // (Error set) when the header runs past the bytes, holds a gas block of slot 2 or more, or the
    // folders cannot be made.
    bool SetHeader(const QByteArray &page, qint16 &st);
    // The 4-byte data record at st into the trend file or the event table; st += 4. False when the
    // record was skipped (its gas has no entry, the event table is full, a value does not fit) or the
    // trend file could not be written (the writer then says why). A sample of a gas without decimal
    // places from a gas block reads as NoValue.
    bool SetData(const QByteArray &page, qint16 &st, TrendFileWriter &trendFile);
    // The trailer section at st (statistics per gas and the end date); st ends after it. False when
    // it runs past the bytes or names a gas without an entry.
    bool SetTrailer(const QByteArray &page, qint16 &st);

    // ---- Text lines of the log (IntervalText.cpp) ----
    // Each takes the line with its log number and type in columns 1-4 (a continuation line as it
    // stands); with TestFlag nothing is stored and no folder made. Gas slots beyond the record's two
    // gas entries are checked and their values passed over.
    // Start line: date, time, interval; a bad field sets Error (and, not testing, writes a serial-log
    // line); names the log, makes its folders and judges Duplicate. Always true.
    bool SetDataAD(const QString &vData, bool TestFlag);
    // Gas definitions of slots 4 and 5: false for a short line or a fitted slot without numbers.
    bool SetDataAC(const QString &vData, bool TestFlag);
    // Statistics of one gas slot ("AE" to "AI"): false for a bad date or time field.
    bool SetDataAE(const QString &vData, bool TestFlag);
    // Data records "A0" to "A7": the first line an event, continuation lines (compress) samples into
    // the trend file. Skipped once Duplicate or Error is set. Always true.
    bool SetDataA0(const QString &vData, bool TestFlag, bool compress);
    // A value text of a gas: its number, or by its first three letters OVE Full, MAX Max, MIN Min.
    float TextToValue(qint16 gas, const QString &text) const;

    // Whether Log_Head holds this log (same Dates, identity and Types); false also without a database.
    bool IsDuplicate();

    // ---- Reload and row navigation (IntervalReload.cpp) ----
    // Loads the stored log SeqNo: header and gases 0 and 1 from Log_Head, the samples from the trend
    // file (condensed while CondensedView is on, which a log of more than 54,000 samples switches on),
    // the events of the log's date from Interval_Event; writes the raw-data CSV when asked to. A missing or
    // short trend file gives the records it holds (none when missing); rows past the tables are cut and the
    // cut noted in the serial log. False when the database or the log is missing or a query fails.
    bool ReLoad() override;
    // Sets the data and event cursors of the time-ordered walk.
    void setgetOrder(qint32 row);
    // The next row in time order: k > 0 data row k - 1, k < 0 event row -k - 1, 0 at the end.
    qint32 getOrder();
    // The same walk on cursors of the caller's own (both 0 at the start), which it moves: a reader of
    // the rows walks them without changing the record.
    qint32 NextInOrder(qint32 &dataCursor, qint32 &eventCursor) const;
    // First row from start on whose time is later than t (the last of equal earliest times); -1 when none.
    qint32 SerchDatas(const DateValue &t, qint32 start) const;
    qint32 SerchEvent(const DateValue &t, qint32 start) const;
    // The first row of either table later than t, coded as getOrder codes it; 0 when none.
    qint32 SerchValue(const DateValue &t) const;

    // The path of the log's trend data file; "" when Names or FolderID cannot name one inside Data/.
    QString TrendFilePath() const;

  protected:
    // ---- Storage (IntervalStore.cpp) ----
    // Update and StoreIn: stores Log_Head, Interval_Data and Interval_Event rows in one transaction, unless
    // Error is set, the log is stored already, or it is a bar-hole log without a reading. Dcount becomes the
    // trend file's record count plus EventCount. Needs Instrument for the ROM number.
    bool WriteLog(LogTransaction &transaction) override;

    bool HoldsLast() const override { return true; }

  private:
    bool InData(qint32 row) const { return row >= 0 && row < m_dataCount; }
    bool InEvents(qint32 row) const { return row >= 0 && row < m_eventCount; }
    // The row table grown (never shrunk) to hold the index; rows beyond a count keep what they held.
    IntervalDataRow &DataSlot(qint32 row);
    IntervalEventRow &EventSlot(qint32 row);
    bool DecodeRun(const QByteArray &page, qsizetype st, int slot, TrendFileWriter &trendFile);
    bool DecodeEvent(const QByteArray &page, qsizetype st, int slot);
    bool ReadTrendRows(const QString &path);
    bool ReadEventRows(Db &db);
    QStringList RawTrendLines() const;
    void WriteSampleLine(int slot, const QString &line);

    QString m_lastType; // record type of the last record line

    DateValue m_baseDate{0.0};
    qint32 m_dataCount = 0;
    qint32 m_valueCount = 0;
    qint32 m_eventCount = 0;
    bool m_condensedView = false;
    bool m_exportRawData = false;
    bool m_duplicate = false;
    bool m_hasBarHoleReading = false;
    std::array<qint32, 5> m_sampleCounters{};
    std::vector<IntervalDataRow> m_data;
    std::vector<IntervalEventRow> m_events;
    qint32 m_dataCursor = 0;
    qint32 m_eventCursor = 0;
};
