/*
 * Holds the calibration and bump-test results of one history record as a table of gases by date
 * rows. SetHeader decodes a block header; SetData then decodes one result entry at offset st and
 * moves st past it, and entries that share a date go into one row. The accessors check gas and row
 * through InTable and InRows. Outside the table the getters give 0, an empty name or a zero date
 * and set *ok false, while the setters return false.
 */
#include "records/clsHistory.h"

#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/ImageValues.h"

namespace
{
constexpr quint8 CalibrationCode = 0x60;
constexpr quint8 BumpCode = 0x70;
constexpr int CalibrationEntrySize = 5;
constexpr int BumpEntrySize = 6;
} // namespace

clsHistory::clsHistory()
{
    ClearDatas();
}

// Resets the record for a new decode: the common fields, instrument, error flag, the date and data
// counts, and the last failure.
void clsHistory::ClearDatas()
{
    ClearCommon();
    setInstrument(nullptr);
    setError(false);
    ClearResults(1, DateRows - 1);
    m_dates[0] = DateValue(0.0);
    m_dcount = 0;
    m_dataCount = 0;
    ClearFailure();
}

void clsHistory::ClearResults(int gases, int rows)
{
    for (int g = 0; g < gases; ++g)
        for (int r = 0; r < rows; ++r)
            m_results[g][r] = HistoryEntry{-1, modGasCommon::NoValue, modGasCommon::NoValue, QString(), 0};
}

// DateRows itself is accepted, because a count says how many rows are in use rather than naming a
// row index.
bool clsHistory::setDcount(qint16 count)
{
    if (count < 0 || count > DateRows)
        return false;
    m_dcount = count;
    return true;
}

const HistoryEntry *clsHistory::Entry(qint16 gas, qint16 row, bool *ok) const
{
    const bool inside = InTable(gas, row);
    if (ok)
        *ok = inside;
    return inside ? &m_results[gas][row] : nullptr;
}

HistoryEntry *clsHistory::Entry(qint16 gas, qint16 row)
{
    return InTable(gas, row) ? &m_results[gas][row] : nullptr;
}

DateValue clsHistory::Dates(qint16 row, bool *ok) const
{
    if (ok)
        *ok = InRows(row);
    return InRows(row) ? m_dates[row] : DateValue(0.0);
}

bool clsHistory::setDates(qint16 row, const DateValue &date)
{
    if (!InRows(row))
        return false;
    m_dates[row] = date;
    return true;
}

double clsHistory::Before(qint16 gas, qint16 row, bool *ok) const
{
    const HistoryEntry *entry = Entry(gas, row, ok);
    return entry ? entry->Before : 0.0f;
}

bool clsHistory::setBefore(qint16 gas, qint16 row, double value)
{
    HistoryEntry *entry = Entry(gas, row);
    if (entry)
        entry->Before = value;
    return entry != nullptr;
}

double clsHistory::After(qint16 gas, qint16 row, bool *ok) const
{
    const HistoryEntry *entry = Entry(gas, row, ok);
    return entry ? entry->After : 0.0f;
}

bool clsHistory::setAfter(qint16 gas, qint16 row, double value)
{
    HistoryEntry *entry = Entry(gas, row);
    if (entry)
        entry->After = value;
    return entry != nullptr;
}

float clsHistory::Judge(qint16 gas, qint16 row, bool *ok) const
{
    const HistoryEntry *entry = Entry(gas, row, ok);
    return entry ? static_cast<float>(entry->Judge) : 0.0f;
}

// A value that Numbers::toInt16 rejects leaves the entry unchanged and returns false.
bool clsHistory::setJudge(qint16 gas, qint16 row, float value)
{
    HistoryEntry *entry = Entry(gas, row);
    const auto judge = Numbers::toInt16(value);
    if (!entry || !judge)
        return false;
    entry->Judge = *judge;
    return true;
}

QString clsHistory::GasName(qint16 gas, qint16 row, bool *ok) const
{
    const HistoryEntry *entry = Entry(gas, row, ok);
    return entry ? entry->GasName : QString();
}

bool clsHistory::setGasName(qint16 gas, qint16 row, const QString &name)
{
    HistoryEntry *entry = Entry(gas, row);
    if (entry)
        entry->GasName = name;
    return entry != nullptr;
}

bool clsHistory::SetHeader(const QByteArray &block, qint16 &st)
{
    ClearFailure();
    return DecodeEventBlockHeader(block, st);
}

bool clsHistory::SetData(const QByteArray &block, qint16 &st)
{
    ClearFailure();
    const auto code = ImageValues::Byte(block, st);
    if (!code)
        return DecodeFailure(
            QStringLiteral("the result list reaches the end of the block without its end mark"));
    // Codes from 0x70 up are bump entries of six bytes, and codes from 0x60 up are calibration
    // entries of five bytes. The gas is the code's distance from its base, so 0x72 is a bump test
    // of gas 2 and 0x61 is a calibration of gas 1; codes below 0x60 or past the last gas fail.
    const bool bump = *code >= BumpCode;
    const int gas = *code - (bump ? BumpCode : CalibrationCode);
    if (gas < 0 || gas >= Gases)
        return DecodeFailure(QStringLiteral("result entry %1 hex is for no gas the record keeps")
                                 .arg(*code, 2, 16, QLatin1Char('0')));
    const int size = bump ? BumpEntrySize : CalibrationEntrySize;
    if (!ImageValues::Inside(block, st, size))
        return DecodeFailure(QStringLiteral("result entry cut by the end of the block"));
    // Sampling records the kind of the last entry read: 1 for a bump test, 0 for a calibration.
    m_header.Sampling = bump ? 1 : 0;

    const GasListEntry &gasEntry = m_gas[static_cast<size_t>(gas)];
    if (gasEntry.Point != -101) { // a gas the header does not define gives no result
        // All entries of a block share its date, so they fill one row.
        qint16 row = m_dcount;
        // The last used row is reused when it already holds this date: with m_dcount at 2 and
        // m_dates[1] equal to the header date, the entry goes into row 1 and m_dcount stays 2;
        // otherwise the entry opens row m_dcount.
        if (m_dcount > 0 && m_dates[m_dcount - 1] == m_header.Dates)
            row = static_cast<qint16>(m_dcount - 1);
        if (!InRows(row))
            return DecodeFailure(QStringLiteral("the record holds %1 dates; no row is free").arg(DateRows));
        m_dates[row] = m_header.Dates;
        HistoryEntry &entry = m_results[gas][row];
        // Before and after are two-byte values at st+1 and st+3, scaled by the gas's Point. A bump
        // entry's judge is its byte at st+5 plus one, and a calibration entry's judge is 0.
        entry.Before = *ImageValues::ScaledValue(block, st + 1, gasEntry.Point);
        entry.After = *ImageValues::ScaledValue(block, st + 3, gasEntry.Point);
        entry.GasName = gasEntry.Name;
        entry.Judge = bump ? static_cast<qint16>(*ImageValues::Byte(block, st + 5) + 1) : qint16(0);
        m_dcount = static_cast<qint16>(row + 1);
    }
    // st moves past the entry even when its gas gave no result, so the next entry is read in turn.
    st = static_cast<qint16>(st + size);
    return true;
}
