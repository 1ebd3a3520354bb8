/*
 * Holds the Data page's table of log kinds and the lookups over it. The table pairs each of ten
 * stored log types with its static icon array, an optional entry-icon hook, a preview function and
 * three flags. Find and EntryIconKey let the list pick each log's icon from its stored sampling,
 * and a hook that returns no value drops the log. IconOf resolves an image key back to its icon.
 * The letter helpers split node keys of the form "<id> <letter>" and classify the letter as a
 * group, a type folder or an entry.
 */
#include "navigator/LogKinds.h"

#include "core/SharedHelpers.h"
#include "navigator/LogPreview.h"

#include <array>


namespace LogKinds
{
namespace
{
using LogPreview::Result;
using Kind = LogKindRegistry::LogKind;

constexpr Icon IntervalIcons[] = {
    {"Interval0", qRgb(0, 120, 0), "", true},
    {"Interval1", qRgb(0, 120, 0), "1", true},
    {"Interval2", qRgb(0, 120, 0), "2", true},
};
constexpr Icon BarHoleIcons[] = {{"Barhole", qRgb(120, 80, 40), "B", true}};
constexpr Icon BumpTestIcons[] = {{"BumpTest", qRgb(0, 130, 130), "b", false}};
constexpr Icon SnapShotIcons[] = {{"SnapShot", qRgb(0, 90, 200), "1", false}};
constexpr Icon AlarmTrendIcons[] = {{"Alarm0", qRgb(200, 0, 0), "!", true}};
constexpr Icon HistoryIcons[] = {{"History", qRgb(0, 0, 180), "C", false}};
constexpr Icon AlarmEventIcons[] = {{"AEvent", qRgb(200, 0, 0), "A", false}};
constexpr Icon TroubleEventIcons[] = {{"TEvent", qRgb(200, 120, 0), "T", false}};
constexpr Icon PowerEventIcons[] = {{"PEvent", qRgb(90, 90, 90), "P", false}};
constexpr Icon SensorIcons[] = {{"Change", qRgb(120, 0, 160), "S", false}};

// An interval trend shows the icon of its sampling (0 to 2); one of an unknown sampling is listed too,
// with the plain interval-trend icon.
std::optional<QString> IntervalEntryIcon(std::optional<qint64> sampling)
{
    // A missing or out-of-range sampling falls back to index 0. For example, sampling 1 gives
    // "Interval1", while sampling 7 or NULL gives "Interval0", so this hook never drops an
    // interval trend.
    const qint64 known = sampling && *sampling >= 0 && *sampling <= 2 ? *sampling : 0;
    return QLatin1String(IntervalIcons[known].key);
}

// An alarm trend the instrument sampled as an interval trend (2), or of no sampling, is not listed
// among the alarm trends.
std::optional<QString> AlarmEntryIcon(std::optional<qint64> sampling)
{
    // Returning no value makes the list skip the log, so only alarm trends with a stored sampling
    // other than 2 get "Alarm0".
    if (!sampling || *sampling == 2)
        return std::nullopt;
    return QLatin1String(AlarmTrendIcons[0].key);
}

// In the kind table's order.
constexpr std::array<Row, 10> Rows = {{
    {IntervalTrend, IntervalIcons, IntervalEntryIcon, LogPreview::IntervalTrendPreview, true, true, false},
    {BarHole, BarHoleIcons, nullptr, LogPreview::BarHolePreview, false, true, false},
    {BumpTest, BumpTestIcons, nullptr, LogPreview::BumpTestPreview, false, true, false},
    {SnapShotData, SnapShotIcons, nullptr, LogPreview::SnapShotPreview, false, true, false},
    {AlarmTrend, AlarmTrendIcons, AlarmEntryIcon, LogPreview::AlarmTrendPreview, true, true, false},
    {CalibrationHistory, HistoryIcons, nullptr, LogPreview::CalibrationPreview, true, true, false},
    {AlarmEvents, AlarmEventIcons, nullptr, LogPreview::GasEventPreview, true, true, false},
    {TroubleEvents, TroubleEventIcons, nullptr, LogPreview::GasEventPreview, true, true, false},
    {PowerEvents, PowerEventIcons, nullptr, LogPreview::EventPreview, true, true, true},
    // Sensor change histories are listed and previewed, but not viewed.
    {SensorChangeHistory, SensorIcons, nullptr, LogPreview::SensorPreview, true, false, false},
}};
} // namespace

std::span<const Row> All()
{
    return Rows;
}

const Row *Find(qint32 type)
{
    return LogKindRegistry::RowOf(Rows, type);
}

const Icon *IconOf(const QString &key)
{
    // Scans every row's icons in order and returns the first match. The pointer refers into a
    // static constexpr array, so it stays valid for the program's lifetime.
    for (const Row &row : Rows)
        for (const Icon &icon : row.icons)
            if (key == QLatin1String(icon.key))
                return &icon;
    return nullptr;
}

std::optional<QString> EntryIconKey(const Kind &kind, std::optional<qint64> sampling)
{
    const Row *row = Find(kind.type);
    // An unknown type or an empty icon list yields an engaged empty string rather than no value,
    // so the log is still listed, just without an image key.
    if (!row || row->icons.empty())
        return QString();
    // A kind with a hook decides both its icon and whether the log is listed; the other kinds
    // always use their first icon.
    if (row->entryIcon)
        return row->entryIcon(sampling);
    return QLatin1String(row->icons.front().key);
}

bool IsGroupLetter(QChar letter)
{
    return letter == u'#' || letter == u'S' || letter == u'T' || letter == u'U' || letter == u'M';
}

bool IsTypeLetter(QChar letter)
{
    return LogKindRegistry::ByFolderLetter(letter) != nullptr;
}

bool IsItemLetter(QChar letter)
{
    return LogKindRegistry::ByItemLetter(letter) != nullptr;
}

QChar LetterOf(const QString &key)
{
    const QString word = modMain::LastWord(key);
    // A last word of two or more characters gives a null QChar, which IsGroupLetter rejects.
    return word.size() == 1 ? word.at(0) : QChar();
}

QString IdOf(const QString &key)
{
    // Strips the trailing blank and letter; for example, RootKey "0 #" gives "0".
    return modMain::DropLastTwo(key);
}

} // namespace LogKinds
