/*
 * Turns an instrument record into the ordered (name, text) list that both the Instruments page and
 * a settings record line use, and formats stored readings for display. Integer settings go through
 * QString::number, and float settings go through ReadingText. Per-gas values come from gas 0 only,
 * and the user password is not among the entries. ReadingText keeps whole-number marker codes
 * apart from ordinary readings, so codes get their own text.
 */
#include "settings/InstrumentSettingsTable.h"

#include "core/Numbers.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"

#include <cmath>

QList<QPair<QString, QString>> InstrumentSettingsTable(const clsInstrument &r)
{
    // Each integer getter is widened to qint64, so one formatter serves every integer width.
    const auto n = [](qint64 value) { return QString::number(value); };
    const auto f = [](float value) { return ReadingText(value); };
    // A clock never read (the value 0) is left empty.
    const auto date = [](const DateValue &d) {
        // An invalid date or the value 0 gives an empty field. The sample record never sets
        // SysDate, so its record line has nothing between SUM and Intervals.
        return d.isValid() && d.value() != 0 ? d.toYmdHms() : QString();
    };
    constexpr int Gas = 0;
    // This order is both the header order of the settings record file and the row order of the
    // page's settings grid. Inserting or moving an entry changes both outputs.
    return {
        {QStringLiteral("SerialNo"), r.SerialNo()},
        {QStringLiteral("StationID"), r.StationID()},
        {QStringLiteral("UserID"), r.UserID()},
        {QStringLiteral("RomNumber"), n(r.RomNumber())},
        {QStringLiteral("SUM"), r.SUM()},
        {QStringLiteral("SysDate"), date(r.SysDate())},
        {QStringLiteral("Intervals"), n(r.Intervals())},
        {QStringLiteral("HcMode"), n(r.HcMode())},
        {QStringLiteral("AlarmMode"), n(r.AlarmMode())},
        {QStringLiteral("DispCalLimit"), n(r.DispCalLimit())},
        {QStringLiteral("CalLimit"), n(r.CalLimit())},
        {QStringLiteral("CalCheck"), n(r.CalCheck())},
        {QStringLiteral("LogOverWrite"), n(r.LogOverWrite())},
        {QStringLiteral("LcdBackLight"), n(r.LcdBackLight())},
        {QStringLiteral("autoBackLight"), n(r.autoBackLight())},
        {QStringLiteral("AlarmOnOff"), n(r.AlarmOnOff())},
        {QStringLiteral("StelTwaOnOff"), n(r.StelTwaOnOff())},
        {QStringLiteral("BumpTime"), n(r.BumpTime())},
        {QStringLiteral("BumpThreshold"), n(r.BumpThreshold())},
        {QStringLiteral("BumpFailAfter"), n(r.BumpFailAfter())},
        {QStringLiteral("BumpFailCalTime"), n(r.BumpFailCalTime())},
        {QStringLiteral("LcBhMode"), n(r.LcBhMode())},
        {QStringLiteral("BhTime"), n(r.BhTime())},
        {QStringLiteral("LcBuzzer"), n(r.LcBuzzer())},
        {QStringLiteral("AlarmO2"), n(r.AlarmO2())},
        {QStringLiteral("AutoZero"), n(r.AutoZero())},
        {QStringLiteral("DemandZero"), n(r.DemandZero())},
        {QStringLiteral("FlowLevel"), n(r.FlowLevel())},
        {QStringLiteral("SpecType"), r.SpecType()},
        {QStringLiteral("GasName"), r.GasName(Gas)},
        {QStringLiteral("GasEnabled"), r.GasEnabled(Gas) ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("GasFullScale"), f(r.GasFullScale(Gas))},
        {QStringLiteral("GasDesit"), f(r.GasDesit(Gas))},
        {QStringLiteral("GasPoint"), n(r.GasPoint(Gas))},
        {QStringLiteral("GasUnit"), r.GasUnit(Gas)},
        {QStringLiteral("Warning"), f(r.Warning(Gas))},
        {QStringLiteral("Alarm"), f(r.Alarm(Gas))},
        {QStringLiteral("Stel"), f(r.Stel(Gas))},
        {QStringLiteral("Twa"), f(r.Twa(Gas))},
        {QStringLiteral("AutoCalib"), f(r.AutoCalib(Gas))},
        {QStringLiteral("Zero"), n(r.Zero(Gas))},
        {QStringLiteral("OverScale"), n(r.OverScale(Gas))},
    };
}

// Chooses the text form of a stored reading from its value. -150.0 is a whole number within -197
// to -101, so it is treated as a code. -150.5 is not whole and -100.0 is out of range, so both are
// ordinary readings.
QString ReadingText(float value)
{
    // Markers and state codes are the whole numbers -101 to -197.
    const bool code = value <= -101.0f && value >= -197.0f && std::floor(value) == value;
    // Codes go through FormatGasValue. Every other value goes through generalNumber, which gives
    // "20" for 20.0 and "20.5" for 20.5.
    return code ? modGasCommon::FormatGasValue(value, 0) : Numbers::generalNumber(value);
}
