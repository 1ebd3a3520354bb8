#include "detail/DetailGraph.h"

#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Colour.h"
#include <QLocale>
#include <climits>
#include "core/modGasCommon.h"
#include "logview/TrendGas.h"
#include "graph/uclQlmGraph.h"
#include "records/clsAlarm.h"

namespace
{
constexpr int GasSlots = 4;

QColor GasColour(int slot)
{
    const auto &colours = Globals::Settings.GraphColor;
    return Colour::fromColourInt(colours[std::size_t(slot) % colours.size()]);
}

// The medium date and the time with seconds: "01-Mar-24 08:00:00", as on the printed graph.
QString TitleTime(const DateValue &time)
{
    const QDateTime dt = time.toDateTime();
    return QLocale().toString(dt.date(), QStringLiteral("dd-MMM-yy")) + dt.time().toString(QStringLiteral(" hh:mm:ss"));
}
} // namespace

namespace DetailGraph
{

float PlottedValue(float value, bool enable, float fullScale, qint16 places)
{
    float shown = value;
    if (enable && value >= fullScale)
        shown = fullScale;
    else if (value <= modGasCommon::NoValue)
        return modGasCommon::NoPlotValue;
    // A marker's text ("*****", "-----") is no number: the sample is a gap.
    const std::optional<double> n = Numbers::parseNumber(modGasCommon::FormatGasValue(shown, places));
    return n ? float(*n) : modGasCommon::NoPlotValue;
}

QStringList ZoomChoices(int sampleCount)
{
    QStringList choices{QStringLiteral("1")};
    const std::pair<int, const char *> steps[] = {{30, "3"}, {50, "5"}, {100, "10"}, {200, "20"},
                                                  {300, "30"}, {500, "50"}};
    for (const auto &[above, text] : steps)
        if (sampleCount > above)
            choices << QString::fromLatin1(text);
    return choices;
}

void Fill(uclQlmGraph &graph, const clsAlarm &record, const Options &options)
{
    graph.Clear();
    graph.setCursorVisible(options.cursor);
    QFont font = graph.Font();
    font.setBold(true);
    graph.setFont(font);

    // The control reuses its first series while that has no name; a stand-in name keeps series g on
    // slot g, and the real names are set once all four exist.
    std::array<TrendGas, GasSlots> gases;
    for (int g = 0; g < GasSlots; ++g) {
        TrendGas &gas = gases[std::size_t(g)];
        gas = TrendGas::Of(record, g);
        const QString format = u'#' + modGasCommon::PointFormat(gas.places);
        graph.AddSample(QStringLiteral("#%1").arg(g), GasColour(g), format, gas.held ? gas.full : 0.0f);
        graph.setEventVisible(g, options.events);
    }
    for (int g = 0; g < GasSlots; ++g)
        graph.setValueName(g, record.GasListInfo(qint16(g), 0).toString());

    const QString name = record.GasBaseInfo(0).toString();
    graph.setTitleTop(modMain::LoadMessage(5602, name) + QStringLiteral(" - ") + modMain::LoadMessage(5625));
    const int count = qMax(0, record.DataCount());
    if (count > 0)
        graph.setTitleBottom(modMain::LoadMessage(5603, TitleTime(record.DateTimes(0)),
                                                  TitleTime(record.DateTimes(count - 1))));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));
    for (int i = 0; i < count; ++i) {
        graph.setValueX(i, record.DateTimes(i));
        for (int g = 0; g < GasSlots; ++g) {
            const TrendGas &gas = gases[std::size_t(g)];
            const float v = record.value(qint16(g), i);
            graph.setValueY(g, i, PlottedValue(v, gas.Enabled(), gas.held ? gas.full : 0.0f, gas.places));
        }
    }
    graph.setSampleCount(qint16(qMin(count, int(SHRT_MAX))));
    for (int g = 0; g < GasSlots; ++g)
        graph.setSampleVisible(g, gases[std::size_t(g)].Enabled());
    // The table marks the alarm row as soon as the trend holds sample 360; the graph does the same.
    if (count > AlarmSample) {
        graph.setEventFlag(FlagSeries, AlarmSample, QStringLiteral("Alarm"));
        graph.setEventVisible(FlagSeries, options.events);
    }
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0);
    graph.setMaxY(0);
    graph.Refresh();
}

} // namespace DetailGraph
