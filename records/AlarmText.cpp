// The text-line form of an alarm trend.
#include "core/modGasCommon.h"
#include "records/SerialLogLine.h"
#include "records/TrendText.h"
#include "records/clsAlarm.h"

using TrendText::Mid;

bool clsAlarm::SetDataBD(const QString &vData, bool TestFlag)
{
    // A bad start line sets Error, yet the method still returns true, so this line is never
    // rejected at this step.
    const bool good = TrendText::ReadStartLine(vData, TestFlag, m_header);
    if (!good)
        setError(true);
    // The duplicate check runs only outside a test, without an error, and once NameTrendLog
    // succeeds, using "al" for Sampling 0 and "iv" for anything else.
    if (!TestFlag && !Error() &&
        NameTrendLog(m_header.Sampling == 0 ? QStringLiteral("al") : QStringLiteral("iv")))
        m_duplicate = IsDuplicate();
    if (!TestFlag && !good)
        SetSerialLog(TrendText::LogLine(QStringLiteral("<<< improper date in SetDataBD() >>> "), vData));
    return true;
}

bool clsAlarm::SetDataBB(const QString &vData, bool TestFlag)
{
    if (!TestFlag) {
        m_header.setSerialNo(Mid(vData, 5, 12));
        // Sampling changes only for a single digit; otherwise the earlier value stays.
        if (const QString digit = Mid(vData, 23, 1); digit.size() == 1 && digit.at(0).isDigit())
            m_header.Sampling = static_cast<qint16>(digit.at(0).digitValue());
    }
    // The result checks only that the four characters from 18 are numeric, and it is checked even
    // in a test.
    return TrendText::Numeric(Mid(vData, 18, 4));
}

bool clsAlarm::SetDataBC(const QString &vData, bool)
{
    return TrendText::CheckGasDefinitions(vData);
}

bool clsAlarm::SetDataB0(const QString &vData, bool TestFlag, bool compress)
{
    // Once the log is a duplicate or in error, every later line is accepted and ignored.
    if (m_duplicate || Error())
        return true;
    // A plain line only records its type; the second character of that type picks the slot, so
    // "B2" gives slot 2.
    if (!compress) {
        m_lastType = Mid(vData, 3, 2);
        return true;
    }
    // A type that is not two characters gives -1, and digitValue gives -1 for a non-digit; both
    // fail the range check.
    const int slot = m_lastType.size() == 2 ? m_lastType.at(1).digitValue() : -1;
    // Slots 3 to 5 have no counters in the record, "B6" lines no samples: read and passed over.
    if (!TestFlag && slot >= 1 && slot <= GasEntries)
        WriteSampleLine(slot, vData);
    return true;
}

void clsAlarm::WriteSampleLine(int slot, const QString &line)
{
    const int entry = slot - 1;
    qint32 &counter = m_sampleCounters[static_cast<size_t>(entry)];
    const bool shortLog = m_header.Sampling == 2;
    // Each call advances the slot's counter. A short log keeps only counters 361 to 540, placed at
    // 1 to 180. The time is the header date plus (counter - 361) intervals, so counter 361 lands
    // exactly on the header date.
    const auto next = [&]() -> std::optional<TrendText::SamplePlace> {
        ++counter;
        if (shortLog && (counter < 361 || counter > 540))
            return std::nullopt;
        return TrendText::SamplePlace{shortLog ? counter - 360 : counter,
                                      m_header.Dates.addSeconds(double(counter - 361) * m_header.Interval)};
    };
    // A failed write sets Error, which makes later B0 lines be passed over.
    if (!TrendText::WriteSampleWords(TrendFilePath(), QStringLiteral("SetDataB0"), static_cast<qint16>(slot), line,
                                     &m_gas[static_cast<size_t>(entry)], next))
        setError(true);
}

bool clsAlarm::SetData96(const QString &vData, bool)
{
    bool good = true;
    // Slot 3: name in columns 5-7, digit in 11; slot 4: name in 15-17, digit in 20.
    for (const auto &[name, digitAt] : {std::pair{5, 11}, std::pair{15, 20}}) {
        const QString digit = Mid(vData, digitAt, 1);
        const bool numeric = digit.size() == 1 && digit.at(0).isDigit();
        // A name of three blanks allows a non-digit; a named slot needs a digit.
        if (!numeric && Mid(vData, name, 3) != QStringLiteral("   "))
            good = false;
    }
    return good;
}

bool clsAlarm::SetDataXX(const QString &vData, bool TestFlag)
{
    // The line must be longer than 13 characters, with the four characters from 11 numeric.
    if (vData.size() <= 13 || !TrendText::Numeric(Mid(vData, 11, 4)))
        return false;
    const auto n = TrendText::Whole(Mid(vData, 11, 4));
    // The sample number must lie between 1 and Samples, since it indexes the table from zero.
    if (!n || *n < 1 || *n > Samples)
        return false;
    if (!TestFlag) {
        AlarmSample &sample = m_samples[static_cast<size_t>(*n - 1)];
        // Sample 181 falls on the header date; sample 1 falls 180 intervals earlier. The values
        // are marked as missing.
        sample.DateTimes = m_header.Dates.addSeconds(double(*n - 181) * m_header.Interval);
        sample.Value.fill(modGasCommon::NoValue);
    }
    return true;
}
