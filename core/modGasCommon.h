#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>

// Gas readings: measured values (zero or positive) or negative codes that stand for a missing value
// or for an instrument state, with their texts. Gas captions and definitions live in GasCaption.h.
namespace modGasCommon
{
inline constexpr float NoValue = -101.0f;     // no value, disabled gas, unknown status (image FF FF)
inline constexpr float FEValue = -118.0f;     // image FE FE
inline constexpr float NoDataValue = -121.0f; // image DD DD
inline constexpr float NoPlotValue = -0.01f;  // graphs: nothing to draw

// The text of a slot or value without a reading on tables, summaries and exports.
inline const QString NoReadingText = QStringLiteral("-----");

// What a value is to FormatGasValue: a number, a state, a failure, an event or a marker.
enum ValueKind : qint16 {
    NumberKind = 0,
    AlarmStateKind = 1,
    FailureKind = 2,       // failures of the first group
    SecondFailureKind = 3, // failures of the second group
    EventKind = 4,
    MarkerKind = 9,
};

struct EventCodeEntry {
    qint16 code;
    const char *longText;  // the value's display text
    const char *shortText; // the event name
    ValueKind kind;
    qint16 statusNumber; // the instrument's state number
};
// Every state code, in code order.
std::span<const EventCodeEntry> EventCodes();
// The entry of an exact code; nullptr for any other value.
const EventCodeEntry *FindEventCode(double value);

// Display text of a reading or code. A value a single holds exactly (every decoded reading) is written
// with the single's shortest digits, so 2.675 read as a single still gives "2.68"; a stored value no
// single holds (beyond its range or finer) is written with a double's digits, never as "inf".
QString FormatGasValue(double value, qint16 decimalPlaces);
// The kind of text FormatGasValue makes of the value.
ValueKind ValueKindOf(double value);
// Short text of a code: "NODATA" for -121, "*****" for -118, empty for anything else that is no state.
QString EventCodeName(qint32 code);
// Instrument state number (decimal text) to its code: 0 for a text that is no number, NoValue for an
// unlisted number, nothing (overflow) when the number does not fit 16 bits.
std::optional<qint16> StatusToCode(const QString &status);
// Alarm flag byte of logged data to a code: 255 or no known bit gives NoValue.
qint16 AlarmBitsToCode(qint16 bits);
// A raw 16-bit reading: itself up to 0xD000, above that (raw - 0xD000) x 100 + 50000.
float DecodeRawValue(qint32 raw);
// A reply field: a number, or a state word by its first three letters ("OVE", "WAR", "ALR", "STE",
// "TWA", "NOR"); "FAI", "MAX" and "MIN" read 0, anything else NoValue.
float ParseGasValue(const QString &text);
// Unit after a value: by range code when the range flag is above 0, else " " + second unit (when given
// and the value is above the limit) or " " + unit.
QString UnitSuffix(qint16 code, double rangeFlag, double value, double limit, const QString &secondUnit,
                   const QString &unit);
// "-----" when the full scale is NoValue; a number below 0 or above the full scale reads "OVER";
// any other text comes back unchanged.
QString OverRangeText(const QString &text, double fullScale);
QString PassText(const QString &text, double upper, double lower);
// A value in the five characters the instrument takes, right-aligned; "*****" below 0. Nothing when
// the formatted value needs more than five characters (or is not a number): it must not be sent cut.
std::optional<QString> FormatValue5(float value, qint16 decimalPlaces);
// "#0", "#0.0" .. "#0.000000000" for 0..9 places; the empty (general) format for any other count.
QString PointFormat(qint16 decimalPlaces);
// Characters after the first "." of a text; 0 without one.
qint16 DecimalPlaces(const QString &text);
// List index of a logging interval in seconds; unlisted intervals select 5 (300 s).
int IntervalComboIndex(qint16 seconds);
// The value rounded to a whole number of steps (halves to even); 0 for a value below 0 or step 0;
// nothing (overflow) when the number of steps does not fit 16 bits.
std::optional<float> RoundToStep(float value, float step);
} // namespace modGasCommon
