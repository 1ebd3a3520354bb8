#pragma once

#include "core/DateValue.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class clsInstrument;

// The write commands that carry an instrument record's changed settings back to the instrument, in
// the order the instrument takes them, and the value texts they are made of.
namespace SettingWrites
{

// The text followed by blanks and cut to exactly `width` characters.
QString Padded(const QString &text, int width);
// A 16-bit value as four upper-case hex digits (a negative value as its two's complement).
QString Hex4(qint16 value);
// "1" for any value but 0.
QString Flag10(qint32 value);
// The 25-character gas definition of gas 0 (25 "*" when the gas is disabled); nothing when the full
// scale or the resolution does not fit its five characters.
std::optional<QString> GasDefinitionWriteText(const clsInstrument &record);
// "HC,W," followed by the date and time as YYMMDDhhnnss.
QString ClockWriteText(const DateValue &when);

// One write: its command text, whether its flags still call for it, and what success clears.
struct Write {
    QString text;
    std::function<bool(const clsInstrument &)> pending;
    std::function<void(clsInstrument &)> clearFlags; // empty: success clears nothing
};

// The writes a record calls for. The alarm points and the auto-calibration value are written in up
// to three passes and their flags cleared only when the reply repeats the frame that was sent.
struct Plan {
    static constexpr int Passes = 3;
    QList<Write> first;  // identity, gas definition and the single settings
    QList<Write> passes; // warning, alarm, auto-calibration points
    QList<Write> last;   // STEL, TWA, limits, interval, zero settings, station names
    bool isEmpty() const { return first.isEmpty() && passes.isEmpty() && last.isEmpty(); }
};

// The plan for the flags raised now. Nothing, with the reason in *refusal, when a value would not fit
// the field the instrument takes: such a record is refused whole rather than sent cut short.
std::optional<Plan> PlanWrites(const clsInstrument &record, QString *refusal = nullptr);

// The commit that ends an upload in which anything was written.
inline const QString CommitText = QStringLiteral("DW,W,");

} // namespace SettingWrites
