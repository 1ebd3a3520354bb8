#pragma once

#include "records/LogRecord.h"

#include <QByteArray>
#include <array>

// The snap shot's own display fields of its gas, GasListInfo fields 16 to 26.
namespace SnapGasField
{
enum : int {
    SPE = 16,
    Name1 = 17,
    Name2 = 18,
    Name3 = 19,
    DispLimitUpper = 20,
    DispLimitLower = 21,
    Digit1 = 22,
    Unit1 = 23,
    Digit2 = 24,
    Unit2 = 25,
    ChangeAt = 26,
};
}

struct SnapGasExtras {
    qint16 SPE;
    QString Name1;
    QString Name2;
    QString Name3;
    double DispLimitUpper;
    double DispLimitLower;
    double Digit1;
    QString Unit1;
    double Digit2;
    QString Unit2;
    double ChangeAt;

    SnapGasExtras() { Clear(); }
    void Clear();
};

// One row of the value table: the reading of each gas with its status byte and range flag.
struct SnapValueRow {
    qint32 SeqNo = 0;
    std::array<double, 2> Value{};
    std::array<double, 2> Status{};
    std::array<qint16, 2> Range{};
};

// One snap shot: a reading of the instrument's gas with the gas's display settings, from one page of
// the memory image's snap-shot area; stored as a Log_Head row (Types 11) and a SnapShot row.
class clsSnapShot : public clsLogRecord
{
  public:
    static constexpr int PageSize = 256;

    clsSnapShot();

    // Header and gas 0 to their defaults, Key "", Error and Duplicate cleared. LogNo, BaseDate,
    // Instrument, gas entry 1 and the value table keep their values.
    void ClearDatas() override;

    QVariant GasListInfo(qint16 gas, int field) const override;
    void setGasListInfo(qint16 gas, int field, const QVariant &value) override;

    // The value table: rows 0 and 1, gases 0 and 1 (Empty outside them; the set then does nothing).
    QVariant GasEvent(qint16 gas, qint32 row) const;
    void setGasEvent(qint16 gas, qint32 row, const QVariant &value);
    QVariant GasRange(qint16 gas, qint32 row) const;
    void setGasRange(qint16 gas, qint32 row, const QVariant &value);
    QVariant GasValue(qint16 gas) const;
    void setGasValue(qint16 gas, const QVariant &value);

    DateValue BaseDate() const { return m_baseDate; }
    void setBaseDate(const DateValue &date) { m_baseDate = date; }
    bool Duplicate() const { return m_duplicate; }
    void setDuplicate(bool duplicate) { m_duplicate = duplicate; }

    // Decodes the page from st (the page's first byte) up to its date and leaves st after the date.
    // A gas block for a gas the record does not keep, an SPE that does not fit 16 bits or a page cut
    // short fails: false, Error set, and the fields decoded so far stay.
    bool SetHeader(const QByteArray &page, qint16 &st);
    // Decodes the value record at st (reading, status byte, range flag) and advances st by 6. A record
    // cut short fails as SetHeader does.
    bool SetData(const QByteArray &page, qint16 &st, qint32 unused = 0);

    // Loads the stored snap shot whose Log_Head.SeqNo is SeqNo. Everything it loads starts from its
    // default first, so nothing of a snap shot shown before remains.
    bool ReLoad() override;

  protected:
    // Update and StoreIn: stores the Log_Head and SnapShot rows in one transaction unless Error is set or a
    // snap shot of the same date and identity is stored already. Needs Instrument for the ROM number.
    bool WriteLog(LogTransaction &transaction) override;

    bool HoldsLast() const override { return true; }
    bool HoldsDcount() const override { return false; }

  private:
    bool DecodeGasBlock(const QByteArray &page, qsizetype at, int entry);
    static bool InTable(qint16 gas, qint32 row) { return gas >= 0 && gas < 2 && row >= 0 && row < 2; }

    DateValue m_baseDate;
    bool m_duplicate = false;
    std::array<SnapGasExtras, GasEntries> m_extras;
    std::array<SnapValueRow, 2> m_values{};
};
