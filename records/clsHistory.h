#pragma once

#include "records/LogRecord.h"

#include <QByteArray>
#include <array>

// One result of a calibration or bump test: one gas on one date.
struct HistoryEntry {
    qint32 SeqNo = 0;    // the stored row the result was loaded from (kept with gas 0); -1 for none
    double Before = 0.0; // as stored: a store made elsewhere may hold a value beyond a single's range
    double After = 0.0;
    QString GasName;
    qint16 Judge = 0; // bump tests: the judge byte + 1; 0 for calibrations
};

// The calibration results or bump-test results of an instrument: a block of the memory image's history
// area decodes into one record; stored under the instrument's history row (Log_Head, Types 3, or 10
// for bump tests) with one cHistory or Bump row per date not stored before. GasBaseInfo field 9
// (Sampling) is the bump-test flag; field 10 (Dcount) is a count of the header's own.
class clsHistory : public clsLogRecord
{
  public:
    static constexpr int Gases = 2;
    static constexpr int DateRows = 301;

    clsHistory();

    // Header and gas 0 to their defaults, SeqNo 0, no Instrument, Error cleared, no dates held, the
    // gas-0 results of rows 0 to 299 back to "none" (-101). Key, LogNo and gas 1 keep their values.
    void ClearDatas() override;

    // One gas result of a text line: into the last date row of exactly that date, or a new row. A gas
    // the record keeps no results of is passed over; with 300 dates held nothing changes. po (the
    // decimal places) is not kept.
    void AddHistory(qint16 GasNo, const DateValue &Dates, float Before, float After, const QString &No,
                    qint16 po);

    // Result rows read by the last ReLoad.
    qint32 DataCount() const { return m_dataCount; }
    // Dates held (rows 0 to Dcount - 1); the set takes 0 to 301 and answers false for anything else.
    qint16 Dcount() const { return m_dcount; }
    bool setDcount(qint16 count);

    // Rows 0 to 300, gases 0 and 1. Outside them a get answers 0 (an empty name, the date value 0) with
    // *ok false, and a set stores nothing and answers false.
    DateValue Dates(qint16 row, bool *ok = nullptr) const;
    bool setDates(qint16 row, const DateValue &date);
    double Before(qint16 gas, qint16 row, bool *ok = nullptr) const;
    bool setBefore(qint16 gas, qint16 row, double value);
    double After(qint16 gas, qint16 row, bool *ok = nullptr) const;
    bool setAfter(qint16 gas, qint16 row, double value);
    // The judgement as a single; the set stores the nearest whole number, halves to the even one
    // (false also when it does not fit 16 bits).
    float Judge(qint16 gas, qint16 row, bool *ok = nullptr) const;
    bool setJudge(qint16 gas, qint16 row, float value);
    QString GasName(qint16 gas, qint16 row, bool *ok = nullptr) const;
    bool setGasName(qint16 gas, qint16 row, const QString &name);

    // Decodes the block's header from st (its first EE) and leaves st just after the lunch-break
    // byte. A gas block for a gas the record does not keep, or a header cut short, fails: false,
    // Error set, and what was decoded before stays.
    bool SetHeader(const QByteArray &block, qint16 &st);
    // Decodes the result entry at st (60 hex + gas: before, after; 70 hex + gas: before, after, judge)
    // under the header's date and advances st past it. An entry of a gas the header does not define is
    // passed over. A gas other than 0 and 1, an entry cut by the end of the block or a 302nd date
    // fails as SetHeader does.
    bool SetData(const QByteArray &block, qint16 &st);

    // Writes the instrument's history row of the record's kind anew (same SeqNo once it exists) and
    // adds the dates not yet stored under it, all in one transaction. Needs Instrument; a record with
    // Error set stores nothing.
    bool HistoryUpdate() { return Update(); }
    // Loads the Log_Head row with SeqNo and its result rows, newest date first (the 301 newest).
    // Everything it loads starts from its default first, so nothing of a log shown before remains.
    bool ReLoad() override;
    // One stored cHistory or Bump row's result of gas group `group` (1 to 5, the columns Gas<n>...), as
    // ReLoad reads it for every view: a NULL value as -101, the judge (bump rows) as the nearest whole
    // number, a half to the even one, and -101 where none is stored or it is beyond 16 bits.
    static HistoryEntry ReadResult(const DbRecordSet &row, int group, bool bump);

  protected:
    // Update and StoreIn: HistoryUpdate's rows.
    bool WriteLog(LogTransaction &transaction) override;

  private:
    static bool InTable(qint16 gas, qint16 row) { return gas >= 0 && gas < Gases && InRows(row); }
    static bool InRows(qint16 row) { return row >= 0 && row < DateRows; }
    const HistoryEntry *Entry(qint16 gas, qint16 row, bool *ok) const;
    HistoryEntry *Entry(qint16 gas, qint16 row);
    void ClearResults(int gases, int rows);

    std::array<std::array<HistoryEntry, DateRows>, Gases> m_results{};
    std::array<DateValue, DateRows> m_dates;
    qint16 m_dcount = 0;
    qint32 m_dataCount = 0;
};
