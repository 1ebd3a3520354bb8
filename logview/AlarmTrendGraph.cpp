/*
 * Builds the graph setup for an alarm trend: one series per gas slot with its colour, number
 * format, full scale and plotted values, then the sample times, the titles and the alarm flag.
 * Each reading passes through PlottedValue, which clamps it, rounds it by formatting and reads the
 * text back, so the graph shows the numbers the tables print.
 */
#include "logview/AlarmTrendGraph.h"

#include "core/Colour.h"
#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/modGasCommon.h"
#include "logview/TrendGas.h"
#include "records/LogFields.h"
#include "records/clsAlarm.h"

#include <QLocale>
#include <algorithm>

namespace AlarmTrendGraph
{
namespace
{
QColor GasColour(int slot)
{
    const auto &colours = Globals::Settings.GraphColor;
    // The slot wraps round the configured colour list.
    return Colour::fromColourInt(colours[std::size_t(slot) % colours.size()]);
}
} // namespace

float PlottedValue(float value, bool enable, float fullScale, qint16 places)
{
    float shown = value;
    // For an enabled gas, 120 with full scale 100 plots as 100, and so does infinity; a disabled
    // gas keeps 120.
    if (enable && value >= fullScale)
        shown = fullScale;
    else if (!(value > modGasCommon::NoValue))
        return modGasCommon::NoPlotValue;
    // A marker's text ("*****", "-----") is no number: the sample is a gap.
    const std::optional<double> n = Numbers::parseNumber(modGasCommon::FormatGasValue(shown, places));
    return n ? float(*n) : modGasCommon::NoPlotValue;
}

QString TitleTime(const DateValue &time)
{
    const QDateTime dt = time.toDateTime();
    return QLocale().toString(dt.date(), QStringLiteral("dd-MMM-yy")) + dt.time().toString(QStringLiteral(" hh:mm:ss"));
}

QStringList ZoomChoices(int sampleCount)
{
    QStringList choices{QStringLiteral("1")};
    // A factor is offered once the count is strictly above its threshold: 30 samples give only 1,
    // and 31 add 3.
    const std::pair<int, const char *> steps[] = {{30, "3"}, {50, "5"}, {100, "10"}, {200, "20"},
                                                  {300, "30"}, {500, "50"}};
    for (const auto &[above, text] : steps)
        if (sampleCount > above)
            choices << QString::fromLatin1(text);
    return choices;
}

Graph::Setup Build(const clsAlarm &record, const Options &options)
{
    Graph::Setup setup;
    setup.cursorVisible = options.cursor;
    // Clamped so that a count outside 0 to Samples never reads past the record.
    const int count = std::clamp<int>(record.DataCount(), 0, clsAlarm::Samples);
    for (int g = 0; g < GasSlots; ++g) {
        const TrendGas gas = TrendGas::Of(record, g);
        Graph::SeriesSetup series;
        series.name = gas.name;
        series.colour = GasColour(g);
        series.format = u'#' + modGasCommon::PointFormat(gas.places);
        series.fullScale = gas.full;
        // The graph draws a slot by its stored enable flag, named or not.
        series.visible = gas.enable;
        series.marksVisible = options.events;
        series.values.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            series.values.push_back(PlottedValue(record.value(qint16(g), i), gas.enable, gas.full, gas.places));
        setup.series.push_back(std::move(series));
    }
    for (int i = 0; i < count; ++i)
        setup.times.push_back(record.DateTimes(i));

    setup.titleTop = modMain::LoadMessage(5602, record.GasBaseInfo(BaseInfoField::Names).toString()) +
                     QStringLiteral(" - ") + modMain::LoadMessage(5625);
    // With no samples the bottom title stays empty.
    if (count > 0)
        setup.titleBottom = modMain::LoadMessage(5603, TitleTime(record.DateTimes(0)), TitleTime(record.DateTimes(count - 1)));
    setup.formatX = QStringLiteral("hh:nn:ss");
    if (count >= FlaggedFrom)
        setup.flags.emplace_back(LogKindRegistry::AlarmMomentSample, QStringLiteral("Alarm"));
    setup.flagsVisible = options.events;
    return setup;
}
} // namespace AlarmTrendGraph
