// The text-line form of an interval trend: start, gas definition, statistics and data records.
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/SerialLogLine.h"
#include "records/TrendText.h"
#include "records/clsInterval.h"

using TrendText::Mid;

bool clsInterval::SetDataAD(const QString &vData, bool TestFlag)
{
    // A bad start line sets the error flag, but the method still returns true. The duplicate check
    // and the serial log line happen only outside test mode.
    const bool good = TrendText::ReadStartLine(vData, TestFlag, m_header);
    if (!good)
        setError(true);
    if (!TestFlag && !Error() && NameTrendLog(QStringLiteral("iv")))
        m_duplicate = IsDuplicate();
    if (!TestFlag && !good)
        SetSerialLog(TrendText::LogLine(QStringLiteral("<<< improper date in SetDataAD() >>> "), vData));
    return true;
}

bool clsInterval::SetDataAC(const QString &vData, bool)
{
    return TrendText::CheckGasDefinitions(vData);
}

bool clsInterval::SetDataAE(const QString &vData, bool TestFlag)
{
    const QString type = Mid(vData, 3, 2);
    // The type at columns 3 to 4 picks the entry: AE gives 0, AF and AG give 1, AH gives 2, and
    // anything else gives 3. Only AF fills the minimum and its date; the rest fill the maximum.
    const int entry = type == QLatin1String("AE")                                  ? 0
                      : type == QLatin1String("AF") || type == QLatin1String("AG") ? 1
                      : type == QLatin1String("AH")                                ? 2
                                                                                   : 3;
    const bool minSlot = type == QLatin1String("AF");
    // Slots 3 and 4 have no entry in the record: their fields are checked and passed over.
    GasListEntry scratch;
    // In test mode, or for an entry past GasEntries, the fields are parsed into scratch, so the
    // record stays unchanged.
    GasListEntry &gas = entry < GasEntries && !TestFlag ? m_gas[static_cast<size_t>(entry)] : scratch;
    DateValue &date = minSlot ? gas.MinDate : gas.MaxDate;

    // The average is at columns 5 to 9, the max or min at 10 to 14, the date as yymmdd at 15 to 20
    // and the time as hhnnss at 21 to 26.
    gas.Avr = modGasCommon::ParseGasValue(Mid(vData, 5, 5));
    (minSlot ? gas.Min : gas.Max) = modGasCommon::ParseGasValue(Mid(vData, 10, 5));
    const auto yy = TrendText::Whole(Mid(vData, 15, 2)), mm = TrendText::Whole(Mid(vData, 17, 2)),
               dd = TrendText::Whole(Mid(vData, 19, 2));
    const QString stars(6, QLatin1Char('*'));
    bool dateGood = true;
    // Example: "240506" gives 2024-05-06. An impossible day gives NoDate, and six stars mean no
    // date.
    if (yy && mm && dd)
        date = DateValue::fromParts(2000 + *yy, *mm, *dd).value_or(NoDate);
    else if (Mid(vData, 15, 6) == stars)
        date = NoDate;
    else
        dateGood = false;
    const auto hh = TrendText::Whole(Mid(vData, 21, 2)), nn = TrendText::Whole(Mid(vData, 23, 2)),
               ss = TrendText::Whole(Mid(vData, 25, 2));
    bool timeGood = true;
    // Example: 08 00 30 adds 28830 s to the date. Six stars set NoDate even after a good date.
    if (hh && nn && ss)
        date = date.addSeconds(*hh * 3600.0 + *nn * 60.0 + *ss);
    else if (Mid(vData, 21, 6) == stars)
        date = NoDate;
    else
        timeGood = false;
    // Except on AF and AG lines, Min is reset to NoValue.
    if (!minSlot && type != QLatin1String("AG"))
        gas.Min = modGasCommon::NoValue;
    return dateGood && timeGood;
}

bool clsInterval::SetDataA0(const QString &vData, bool TestFlag, bool compress)
{
    // Once a duplicate or an error is found, later lines are ignored.
    if (m_duplicate || Error())
        return true;
    if (!compress) {
        // A non-continuation line records its type in m_lastType for the continuation lines after
        // it. A line under 24 characters holds nothing more.
        m_lastType = Mid(vData, 3, 2);
        if (vData.size() < 24)
            return true;
    }
    if (TestFlag)
        return true;
    // The slot is the digit in the type's second character, so "A3" gives 3 and a non-digit gives
    // -1.
    const int slot = m_lastType.size() == 2 ? m_lastType.at(1).digitValue() : -1;
    if (compress) {
        if (slot >= 1 && slot <= ValueSlots)
            WriteSampleLine(slot, vData);
        return true; // continuation lines of "A0", "A6" and "A7" name no gas
    }
    // The status at columns 5 to 6 becomes an event code, with NoValue when unknown. The offset in
    // seconds at 24 to 27 defaults to 0.
    const qint32 code = modGasCommon::StatusToCode(Mid(vData, 5, 2)).value_or(qint16(modGasCommon::NoValue));
    const double offset = TrendText::Whole(Mid(vData, 24, 4)).value_or(0);
    // Slots 1 to 5 give an event for one gas, timed by that gas's samples so far. An entry past
    // GasEntries or without a name is skipped.
    if (slot >= 1 && slot <= 5) {
        const int entry = slot - 1;
        if (entry >= GasEntries || m_gas[static_cast<size_t>(entry)].Name.isEmpty())
            return true;
        const double seconds =
            double(m_sampleCounters[static_cast<size_t>(entry)]) * m_header.Interval + offset;
        AddEvents(static_cast<qint16>(entry), m_header.Dates.addSeconds(seconds), code, m_header.Dates);
    } else if (slot == 0 || slot == 7) {
        // Events of every gas the rows hold, at the time of gas slot 1's samples so far.
        const double seconds = double(m_sampleCounters[0]) * m_header.Interval + offset;
        for (qint16 entry = 0; entry < EventSlots; ++entry)
            AddEvents(entry, m_header.Dates.addSeconds(seconds), code, m_header.Dates);
    }
    return true;
}

// The words of a continuation line into the trend file, column `slot`, after the slot's samples so far.
void clsInterval::WriteSampleLine(int slot, const QString &line)
{
    const int entry = slot - 1;
    const GasListEntry *gas = entry < GasEntries ? &m_gas[static_cast<size_t>(entry)] : nullptr;
    // The counter is indexed by slot - 1. SetDataA0 only passes slots 1 to ValueSlots.
    qint32 &counter = m_sampleCounters[static_cast<size_t>(entry)];
    // Each word's place comes from bumping the counter and taking Dates + counter * Interval, the
    // same rule DecodeRun uses.
    const auto next = [&]() -> std::optional<TrendText::SamplePlace> {
        ++counter;
        return TrendText::SamplePlace{counter, m_header.Dates.addSeconds(double(counter) * m_header.Interval)};
    };
    // A failed write sets the error flag, after which SetDataA0 ignores further lines.
    if (!TrendText::WriteSampleWords(TrendFilePath(), QStringLiteral("SetDataA0"), static_cast<qint16>(slot), line,
                                     gas, next))
        setError(true);
}

float clsInterval::TextToValue(qint16 gas, const QString &text) const
{
    // Numeric text is parsed directly, and an unparsable number gives 0.
    if (TrendText::Numeric(text))
        return static_cast<float>(Numbers::parseNumber(text).value_or(0.0));
    if (gas < 0 || gas >= GasEntries)
        return 0.0f;
    const GasListEntry &entry = m_gas[static_cast<size_t>(gas)];
    // The first three letters, upper-cased, choose the field: "over" gives Full, "max" gives Max,
    // "min" gives Min, and anything else gives 0.
    const QString letters = text.trimmed().left(3).toUpper();
    if (letters == QLatin1String("OVE"))
        return entry.Full;
    if (letters == QLatin1String("MAX"))
        return entry.Max;
    if (letters == QLatin1String("MIN"))
        return entry.Min;
    return 0.0f;
}
