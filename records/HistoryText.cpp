// Calibration-history results from text lines.
#include "core/modGasCommon.h"
#include "records/SerialLogLine.h"
#include "records/TextLines.h"
#include "records/TrendText.h"
#include "records/clsHistorys.h"

using TrendText::Mid;

void clsHistory::AddHistory(qint16 GasNo, const DateValue &Dates, float Before, float After,
                            const QString &No, qint16)
{
    // A full list (DateRows - 1 rows) or a gas outside 0 to Gases - 1 is ignored without a sign.
    if (m_dcount >= DateRows - 1 || GasNo < 0 || GasNo >= Gases)
        return;
    qint16 row = -1;
    // The search runs from the newest row. A line of a time already held fills that row's column
    // for its gas, so CH4, O2 and H2S of one time share a row.
    for (qint16 i = static_cast<qint16>(m_dcount - 1); i >= 0 && row < 0; --i) {
        if (m_dates[i] == Dates)
            row = i;
    }
    if (row < 0) {
        // A new time gets the next row.
        row = m_dcount++;
        m_dates[row] = Dates;
    }
    setBefore(GasNo, row, Before);
    setAfter(GasNo, row, After);
    setGasName(GasNo, row, No);
}

bool clsHistorys::SetDatas(qint16 GasNo, const QString &vData, bool TestFlag)
{
    // Short lines are rejected before any record is created or any column is read.
    if (vData.size() <= 20)
        return false;
    // Non-printable characters are filtered out before columns are taken, so an embedded CR LF
    // cannot shift a field or start a new line.
    const QString line = TextLines::FilterPrintable(vData);
    ItemPtr record = Item(QStringLiteral("01 L"));
    if (!record)
        record = Add(QStringLiteral("01 L"), 0);

    const auto yy = TrendText::Whole(Mid(line, 3, 2)), mm = TrendText::Whole(Mid(line, 5, 2)),
               dd = TrendText::Whole(Mid(line, 7, 2));
    // The year is 2000 plus the two digits. fromParts rejects an impossible day such as month 13,
    // leaving no value.
    const std::optional<DateValue> day =
        yy && mm && dd ? DateValue::fromParts(2000 + *yy, *mm, *dd) : std::optional<DateValue>();
    const auto hh = TrendText::Whole(Mid(line, 9, 2)), nn = TrendText::Whole(Mid(line, 11, 2)),
               ss = TrendText::Whole(Mid(line, 13, 2));
    // Each time field must be a whole number and in range: hour 0 to 23, minute and second 0 to
    // 59.
    const bool time = hh && nn && ss && *hh >= 0 && *hh < 24 && *nn >= 0 && *nn < 60 && *ss >= 0 && *ss < 60;
    const bool proper = day && time;
    if (!proper)
        record->setError(true);
    if (TestFlag)
        return true;
    if (day) {
        // A valid day with a bad time is still stored, at the day's midnight.
        const DateValue when = time ? day->addSeconds(*hh * 3600.0 + *nn * 60.0 + *ss) : *day;
        const QString before = Mid(line, 15, 5);
        const qint16 places =
            modGasCommon::DecimalPlaces(TrendText::Numeric(before) ? before : Mid(line, 20, 5));
        record->AddHistory(GasNo, when, modGasCommon::ParseGasValue(before),
                           modGasCommon::ParseGasValue(Mid(line, 20, 5)), Mid(line, 25, 10).trimmed(),
                           places);
    }
    if (!proper)
        SetSerialLog(
            TrendText::LogLine(QStringLiteral("<<< improper date in clsHistory.SetDatas() >>> "), vData));
    return true;
}
