/*
 * Holds the fixed table of ten stored log kinds and answers lookups on it by type or by either
 * Data-page letter, each a scan that returns the first match. Event kinds carry column tables
 * whose readers turn a record's field into cell text through shared helpers. These map NULL,
 * non-numeric, fractional, infinite or out-of-range values to an empty string rather than a state.
 * Numeric fields pass through StoredInt32, which reads the value as a double before narrowing it,
 * so a 64-bit value cannot wrap into a valid code.
 */
#include "core/LogKindRegistry.h"

#include "core/Db.h"
#include "core/modGasCommon.h"

#include <array>
#include <optional>
#include <cmath>
#include <limits>

namespace LogKindRegistry
{
namespace
{

// Each reader hands its own field name to a shared helper, so columns differ only in heading,
// field and helper; alarm and trouble events read the same two fields under different gas
// headings.
constexpr EventColumn AlarmColumns[] = {
    {"Gas", "GasName", [](const DbRecordSet &r) { return StoredText(r, "GasName"); }},
    {"Event", "Alarm_Type", [](const DbRecordSet &r) { return EventCodeText(r, "Alarm_Type"); }},
};
constexpr EventColumn TroubleColumns[] = {
    {"Gas/Body", "GasName", [](const DbRecordSet &r) { return StoredText(r, "GasName"); }},
    {"Event", "Alarm_Type", [](const DbRecordSet &r) { return EventCodeText(r, "Alarm_Type"); }},
};
constexpr EventColumn PowerColumns[] = {
    {"Power", "Power_Type", [](const DbRecordSet &r) { return PowerText(r, "Power_Type"); }},
};
constexpr EventColumn SensorColumns[] = {
    {"SensorNO", "SensorNo", [](const DbRecordSet &r) { return StoredText(r, "SensorNo"); }},
    {"Gas", "GasName", [](const DbRecordSet &r) { return StoredText(r, "GasName"); }},
    {"FullScale", "FullScale", [](const DbRecordSet &r) { return StoredText(r, "FullScale"); }},
};

// In the Data page's tree order; power events appear there only with the -3500 switch.
constexpr std::array<LogKind, 10> Kinds = {{
    {IntervalTrend, 5624, u'I', u'G', {"Interval_Data", "Interval_Event"}, true,
     "VQ-3500 Data Sample (Interval Trend)", {}, "  (Interval Trend)"},
    {BarHole, 5677, u'J', u'a', {"Interval_Data", "Interval_Event"}, true, "VQ-3500 Data Sample (Bar Hole)", {}, "  (Bar Hole)"},
    {BumpTest, 5678, u'N', u'b', {"Bump", nullptr}, false, "VQ-3500 Data Sample (Bump Test)", {}, "  (Bump Test)"},
    {SnapShotData, 5679, u'O', u'c', {"SnapShot", nullptr}, false, "VQ-3500 Data Sample (Snap Shot)", {}, "  (Snap Shot)"},
    {AlarmTrend, 5625, u'A', u'K', {"Alarm_Data", nullptr}, true, "VQ-3500 Data Sample (Alarm Trend)", {}, "  (Alarm Trend)"},
    {CalibrationHistory, 5673, u'D', u'H', {"cHistory", nullptr}, false, "VQ-3500 Data Sample (Cal. History)",
     {}, "  (Calibration History)"},
    {AlarmEvents, 5627, u'E', u'V', {"Alarm_Event", nullptr}, false, "VQ-3500 Data Sample (Alarm Events)",
     AlarmColumns, "  (Alarm Event)"},
    {TroubleEvents, 5628, u'B', u'W', {"Trouble_Event", nullptr}, false, "VQ-3500 Data Sample (Trouble Events)",
     TroubleColumns, "  (Trouble Event)"},
    {PowerEvents, 5629, u'R', u'P', {"Power_Event", nullptr}, false, "VQ-3500 Data Sample (Power Events)",
     PowerColumns, "  (Power Event)"},
    {SensorChangeHistory, 5630, u'X', u'Q', {"SensorHistory", nullptr}, false,
     "VQ-3500 Data Sample (Sensor History)", SensorColumns, "  (Sensor History)", true},
}};

// Walks Kinds in tree order and returns the first entry the predicate accepts, so of two entries
// sharing a type or a letter only the earlier could ever be found.
template <typename Match> const LogKind *FindBy(Match match)
{
    for (const LogKind &k : Kinds)
        if (match(k))
            return &k;
    return nullptr;
}

// A stored whole number that fits 32 bits; nothing for NULL, text that is no number, fractions,
// infinities and values out of range.
std::optional<qint32> StoredInt32(const DbRecordSet &row, const char *field)
{
    // A field the row lacks counts as NULL, so a reader pointed at an absent column gives an empty
    // cell instead of failing.
    const QString name = QLatin1String(field);
    if (!row.HasField(name) || row.IsNull(name))
        return std::nullopt;
    bool ok = false;
    const double v = row.Field(name).toDouble(&ok);
    // The range check is done on the double so that narrowing never wraps: 4294967192 is finite
    // and whole but above the qint32 maximum, so nothing is returned rather than -104.
    if (!ok || !std::isfinite(v) || v != std::trunc(v) || v < double(std::numeric_limits<qint32>::min()) ||
        v > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(v);
}
// The stored date; NULL and a value that is no number give an invalid date, which reads as "".
DateValue StoredDate(const DbRecordSet &row, const char *field)
{
    const QString name = QLatin1String(field);
    return row.IsNull(name) ? DateValue(qQNaN()) : row.DateField(name, DateValue(qQNaN()));
}
} // namespace

std::span<const LogKind> All()
{
    return Kinds;
}

const LogKind *Find(qint32 type)
{
    return FindBy([type](const LogKind &k) { return k.type == type; });
}

const LogKind *ByFolderLetter(QChar letter)
{
    return letter.isNull() ? nullptr : FindBy([letter](const LogKind &k) { return k.folderLetter == letter; });
}

const LogKind *ByItemLetter(QChar letter)
{
    return letter.isNull() ? nullptr : FindBy([letter](const LogKind &k) { return k.itemLetter == letter; });
}

bool IsEventKind(qint32 type)
{
    const LogKind *kind = Find(type);
    // Being an event kind rests on the column table alone: an unknown type is not one, and giving
    // any kind columns would make it one.
    return kind && !kind->eventColumns.empty();
}

bool IsIntervalKind(qint32 type)
{
    // Decided by the type constants, not by the detail tables the two kinds share.
    return type == IntervalTrend || type == BarHole;
}

bool IsHistoryKind(qint32 type)
{
    return type == CalibrationHistory || type == BumpTest;
}

QString StoredDateText(const DbRecordSet &row, const char *field)
{
    return StoredDate(row, field).toGeneralDate();
}

QString StoredYmdText(const DbRecordSet &row, const char *field)
{
    return StoredDate(row, field).toYmdHms();
}

QString StoredText(const DbRecordSet &row, const char *field)
{
    return row.TextField(QLatin1String(field), QString());
}

QString PowerText(const DbRecordSet &row, const char *field)
{
    const std::optional<qint32> flag = StoredInt32(row, field);
    if (!flag)
        return QString();
    // Any non-zero value, including -1 as a stored true, reads as ON.
    return *flag != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString EventCodeText(const DbRecordSet &row, const char *field)
{
    const std::optional<qint32> code = StoredInt32(row, field);
    return code ? modGasCommon::EventCodeName(*code) : QString();
}

} // namespace LogKindRegistry
