/*
 * Converts gas readings between floats, display texts and negative state codes. A value is matched
 * first against the marker table, then by exact code against the state-code table, and only then
 * formatted as a number. FormatGasValue and ValueKindOf check in that same order, so a value's
 * kind matches its text. The parsers work the other way: status numbers, alarm flag bits, reply
 * words and raw 16-bit readings all end as codes or plain numbers. Each table is constant and
 * searched from the top, so the first match wins.
 */
#include "core/modGasCommon.h"

#include "core/Globals.h"
#include "core/Numbers.h"

#include <array>
#include <cmath>

namespace modGasCommon
{
namespace
{
// Codes ascend from -197 to -102, the order EventCodes promises. Each statusNumber appears once,
// so StatusToCode gets one answer per number. -158 and -102 share the long text NORMAL and differ
// only in kind.
constexpr EventCodeEntry Codes[] = {
    {-197, "-OVER", "-OVER", AlarmStateKind, 10},
    {-196, "-TWA", "-TWA", AlarmStateKind, 9},
    {-195, "-STEL", "-STEL", AlarmStateKind, 8},
    {-194, "-ALARM", "-ALARM", AlarmStateKind, 7},
    {-193, "-WARNING", "-WARNING", AlarmStateKind, 6},
    {-180, "AIR", "AIR", EventKind, 58},
    {-179, "CAT OFF", "CATOFF", EventKind, 57},
    {-178, "CAT ON", "CATON", EventKind, 56},
    {-177, "ELE OFF", "EL.OFF", EventKind, 55},
    {-176, "ELE ON", "EL. ON", EventKind, 54},
    {-175, "vol", "vol", EventKind, 53},
    {-174, "ppm", "ppm", EventKind, 52},
    {-173, "LEL", "LEL", EventKind, 51},
    {-172, "CLEAR", "CLR", EventKind, 50},
    {-171, "CAL OFF", "CALOFF", EventKind, 49},
    {-170, "CAL ON", "CALON", EventKind, 48},
    {-158, "NORMAL", "NORMAL", SecondFailureKind, 40},
    {-157, "Fail(CLO.)", "Fail(CLO.)", SecondFailureKind, 39},
    {-156, "Fail(FLA.)", "Fail(FLA.)", SecondFailureKind, 38},
    {-155, "Fail(FRAM)", "Fail(FRAM)", SecondFailureKind, 37},
    {-154, "Fail(ROM)", "Fail(ROM)", SecondFailureKind, 36},
    {-153, "Fail(RAM)", "Fail(RAM)", SecondFailureKind, 35},
    {-152, "Fail(FLOW)", "Fail(FLOW)", SecondFailureKind, 34},
    {-151, "Fail(Li-ion)", "Fail(Li-ion)", SecondFailureKind, 33},
    {-150, "Fail(ALK.)", "Fail(ALK.)", SecondFailureKind, 32},
    {-137, "Fail(Fol.)", "Fail(Fol.)", FailureKind, 23},
    {-136, "Fail(Ext.)", "Fail(Ext.)", FailureKind, 22},
    {-135, "Fail(Rom)", "Fail(Rom)", FailureKind, 21},
    {-134, "Fail(Ram)", "Fail(Ram)", FailureKind, 20},
    {-133, "Fail(Com.)", "Fail(Com.)", FailureKind, 19},
    {-132, "Fail(Sen.)", "Fail(Sens.)", FailureKind, 18},
    {-131, "Fail(Span)", "Fail(Span)", FailureKind, 17},
    {-130, "Fail(Air)", "Fail(Air)", FailureKind, 16},
    {-107, "OVER", "OVER", AlarmStateKind, 5},
    {-106, "TWA", "TWA", AlarmStateKind, 4},
    {-105, "STEL", "STEL", AlarmStateKind, 3},
    {-104, "ALARM", "ALARM", AlarmStateKind, 2},
    {-103, "WARNING", "WARNING", AlarmStateKind, 1},
    {-102, "NORMAL", "NORMAL", AlarmStateKind, 0},
};

// Image markers and undecoded raw readings, with their display texts.
struct Marker {
    float value;
    const char *text;
};
// This table is searched before the code table. -121, -118 and -101 have no code entry, so only
// this table gives them a text and MarkerKind.
constexpr Marker Markers[] = {
    {56797.0f, "*****"}, {NoDataValue, "*****"}, {65287.0f, "-----"},
    {65535.0f, "-----"}, {NoValue, "-----"},     {FEValue, "-----"},
};

// Alarm flag bits in the order they win: STEL, TWA, OVER, ALARM, WARNING.
struct AlarmBit {
    int bit;
    qint16 code;
};
// The first set bit in this order wins. 0x89 has bits 0, 3 and 7; bit 3 comes first in the list
// and gives -105.
constexpr AlarmBit AlarmBitOrder[] = {{3, -105}, {4, -106}, {7, -107}, {1, -104}, {0, -103}};

struct StateWord {
    const char *prefix;
    float value;
};
// Compared with the first three upper-case letters of a reply. FAI, MAX and MIN read 0 rather than
// a state code.
constexpr StateWord StateWords[] = {
    {"OVE", -107.0f}, {"WAR", -103.0f}, {"ALR", -104.0f}, {"STE", -105.0f}, {"TWA", -106.0f},
    {"NOR", -102.0f}, {"FAI", 0.0f},    {"MAX", 0.0f},    {"MIN", 0.0f},
};

// A value's position here is its list index; DefaultIntervalIndex 5 is the 300 s entry.
constexpr std::array<qint16, 7> Intervals = {10, 20, 30, 60, 180, 300, 600};
constexpr int DefaultIntervalIndex = 5;

constexpr qint32 RawSplit = 0xD000;
constexpr int Value5Width = 5;

// Readings show one to three decimal places; any other count shows a whole number.
QString readingFormat(qint16 places)
{
    return places >= 1 && places <= 3 ? PointFormat(places) : QStringLiteral("#0");
}
} // namespace

std::span<const EventCodeEntry> EventCodes()
{
    return Codes;
}

// The match is exact, so -102.5 finds no entry and stays a number.
const EventCodeEntry *FindEventCode(double value)
{
    for (const EventCodeEntry &e : Codes) {
        if (static_cast<double>(e.code) == value)
            return &e;
    }
    return nullptr;
}

QString FormatGasValue(double value, qint16 decimalPlaces)
{
    for (const Marker &m : Markers) {
        if (static_cast<double>(m.value) == value)
            return QString::fromLatin1(m.text);
    }
    if (const EventCodeEntry *e = FindEventCode(value))
        return QString::fromLatin1(e->longText);
    // Reached only when no marker or code matched, so -101.5 is written as a number.
    return Numbers::storedNumber(value, readingFormat(decimalPlaces));
}

// The checks run in FormatGasValue's order, so the kind names the branch that made the text.
ValueKind ValueKindOf(double value)
{
    for (const Marker &m : Markers) {
        if (static_cast<double>(m.value) == value)
            return MarkerKind;
    }
    if (const EventCodeEntry *e = FindEventCode(value))
        return e->kind;
    return NumberKind;
}

QString EventCodeName(qint32 code)
{
    // NoDataValue and FEValue have no code entry and are named here. A code outside the 16-bit
    // range gives an empty text without a search.
    if (code == static_cast<qint32>(NoDataValue))
        return QStringLiteral("NODATA");
    if (code == static_cast<qint32>(FEValue))
        return QStringLiteral("*****");
    if (code >= -32768 && code <= 32767) {
        if (const EventCodeEntry *e = FindEventCode(static_cast<float>(code)))
            return QString::fromLatin1(e->shortText);
    }
    return QString();
}

std::optional<qint16> StatusToCode(const QString &status)
{
    const auto number = Numbers::parseNumber(status);
    // A text that is not a number gives 0, not NoValue. A number that does not fit 16 bits gives
    // nothing, and one that fits but matches no state number gives NoValue. For example, "50"
    // finds CLEAR, -172.
    if (!number)
        return qint16(0);
    const auto whole = Numbers::toInt16(*number);
    if (!whole)
        return std::nullopt;
    for (const EventCodeEntry &e : Codes) {
        if (e.statusNumber == *whole)
            return e.code;
    }
    return static_cast<qint16>(NoValue);
}

qint16 AlarmBitsToCode(qint16 bits)
{
    // 255 is screened out first because bit 3 would otherwise make it STEL.
    if (bits != 255) {
        for (const AlarmBit &a : AlarmBitOrder) {
            if (bits & (1 << a.bit))
                return a.code;
        }
    }
    return static_cast<qint16>(NoValue);
}

float DecodeRawValue(qint32 raw)
{
    // Up to the split a raw value stands for itself, so 0xD000 gives 53248. Above it each step
    // counts 100: 0xD001 gives 50100, and 0xFFFF gives 0x2FFF x 100 + 50000 = 1278700.
    if (raw <= RawSplit)
        return static_cast<float>(raw);
    return static_cast<float>((raw - RawSplit) * 100 + 50000);
}

float ParseGasValue(const QString &text)
{
    // A number is tried first, so "-3" reads -3. A shorter word such as "AL" matches no prefix and
    // reads NoValue.
    if (const auto number = Numbers::parseNumber(text))
        return static_cast<float>(*number);
    const QString word = text.trimmed().left(3).toUpper();
    for (const StateWord &w : StateWords) {
        if (word == QLatin1String(w.prefix))
            return w.value;
    }
    return NoValue;
}

QString UnitSuffix(qint16 code, double rangeFlag, double value, double limit, const QString &secondUnit,
                   const QString &unit)
{
    // When the range flag is set, only codes -173 to -175 give a unit and any other code gives
    // none. Otherwise the second unit needs a value strictly above the limit, so value 10 at limit
    // 10 keeps the first unit.
    if (rangeFlag > 0) {
        switch (code) {
        case -173:
            return QStringLiteral(" %LEL");
        case -174:
            return QStringLiteral(" ppm");
        case -175:
            return QStringLiteral(" vol%");
        default:
            return QString();
        }
    }
    if (!secondUnit.isEmpty() && value > limit)
        return u' ' + secondUnit;
    return u' ' + unit;
}

QString OverRangeText(const QString &text, double fullScale)
{
    // The NoValue check comes first, so a disabled full scale hides even numeric text. Text that
    // is not a number passes unchanged, and a value equal to the full scale stays.
    if (fullScale == NoValue)
        return QStringLiteral("-----");
    const auto number = Numbers::parseNumber(text);
    if (number && (*number < 0 || *number > fullScale))
        return QStringLiteral("OVER");
    return text;
}

// Both bounds are ignored; the text comes back as given.
QString PassText(const QString &text, double, double)
{
    return text;
}

std::optional<QString> FormatValue5(float value, qint16 decimalPlaces)
{
    // NaN fails every comparison, so it is caught before the sign test. -infinity is below 0 and
    // gets the stars, so only +infinity reaches isinf.
    if (std::isnan(value))
        return std::nullopt;
    if (value < 0)
        return QString(Value5Width, u'*');
    if (std::isinf(value))
        return std::nullopt;
    const QString text = Numbers::formatNumber(value, readingFormat(decimalPlaces));
    // 12345.6 at one place is seven characters and gives nothing. 0.25 at one place is 0.3, padded
    // with two blanks in front.
    if (text.size() > Value5Width)
        return std::nullopt;
    return text.rightJustified(Value5Width, u' ');
}

QString PointFormat(qint16 decimalPlaces)
{
    // Three places give #0.000. A count outside 0-9 gives the empty general format.
    if (decimalPlaces < 0 || decimalPlaces > 9)
        return QString();
    QString format = QStringLiteral("#0");
    if (decimalPlaces > 0)
        format += u'.' + QString(decimalPlaces, u'0');
    return format;
}

qint16 DecimalPlaces(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    // Every character after the first dot counts, blanks and further dots included, so 1.2.3 gives
    // 3.
    return dot < 0 ? qint16(0) : static_cast<qint16>(text.size() - dot - 1);
}

int IntervalComboIndex(qint16 seconds)
{
    for (std::size_t i = 0; i < Intervals.size(); ++i) {
        if (Intervals[i] == seconds)
            return static_cast<int>(i);
    }
    return DefaultIntervalIndex;
}

std::optional<float> RoundToStep(float value, float step)
{
    // A negative value or a zero step gives 0 before any division. For 12.5 / 5 the 2.5 steps
    // round to 2, giving 10; 40000 / 1 does not fit 16 bits and gives nothing.
    if (value < 0 || step == 0)
        return 0.0f;
    const auto steps = Numbers::toInt16(value / step);
    if (!steps)
        return std::nullopt;
    return static_cast<float>(*steps) * step;
}
} // namespace modGasCommon
