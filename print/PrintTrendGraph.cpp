// The printed trend graph of an alarm trend: the engine's own graph control filled from the record,
// then drawn into the lower half of the first page, below the summary.
#include "core/Colour.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "core/modGasCommon.h"
#include "graph/PrintSurface.h"
#include "graph/uclQlmGraph.h"
#include "print/frmPrint.h"
#include "records/clsAlarm.h"

namespace
{
// Series for gases 0 to 3, as far as the colour table has a colour for the gas.
int GasRange()
{
    return std::min<int>(4, SettingsRecord::GraphColorCount);
}

// The medium date and the time with seconds: "01-Mar-24 08:00:00".
QString SampleTimeText(const DateValue &time)
{
    const QDateTime dt = time.toDateTime();
    return QLocale().toString(dt.date(), QStringLiteral("dd-MMM-yy")) + dt.time().toString(QStringLiteral(" hh:mm:ss"));
}

// What the graph plots of a reading: the full scale at or above it, the reading with the gas's
// decimal places, or nothing for no value and the state codes.
float PlottedValue(float v, float fullScale, bool enabled, qint16 places)
{
    if (v >= fullScale && enabled)
        v = fullScale;
    else if (!(v > modGasCommon::NoValue))
        return modGasCommon::NoPlotValue;
    const auto number = Numbers::parseNumber(modGasCommon::FormatGasValue(v, places));
    return number ? static_cast<float>(*number) : modGasCommon::NoPlotValue;
}
} // namespace

bool frmPrint::BuildTrendGraph()
{
    const clsAlarm *trend = m_alarmData;
    if (!trend)
        return Fail(modMain::LoadMessage(9429));
    uclQlmGraph &graph = *qlmPrint;
    graph.Clear();
    graph.setCursorVisible(false);
    QFont bold = graph.Font();
    bold.setBold(true);
    graph.setFont(bold);
    graph.setDrawLineWidth(Globals::Settings.PrtWidth[0]);
    graph.setScaleLineWidth(Globals::Settings.PrtWidth[1]);

    struct Gas {
        float full;
        qint16 places;
        bool enabled;
    };
    std::vector<Gas> gases;
    for (qint16 g = 0; g < GasRange(); ++g) {
        const Gas gas{trend->GasListInfo(g, GasInfoField::Full).toFloat(),
                      static_cast<qint16>(trend->GasListInfo(g, GasInfoField::Point).toInt()),
                      trend->GasListInfo(g, GasInfoField::Enable).toBool()};
        gases.push_back(gas);
        graph.AddSample(trend->GasListInfo(g, GasInfoField::Name).toString(),
                        Colour::fromColourInt(Globals::Settings.GraphColor[static_cast<size_t>(g)]),
                        QStringLiteral("#") + modGasCommon::PointFormat(gas.places), gas.full);
        graph.setEventVisible(g, false);
    }

    // Only the samples the record holds: a count above them would plot times of 0.
    const qint32 count = std::clamp<qint32>(trend->DataCount(), 0, clsAlarm::Samples);
    graph.setTitleTop(modMain::LoadMessage(5602, trend->GasBaseInfo(BaseInfoField::Names).toString()) +
                      QStringLiteral(" - ") + modMain::LoadMessage(5625));
    if (count > 0)
        graph.setTitleBottom(modMain::LoadMessage(5603, SampleTimeText(trend->DateTimes(0)),
                                                  SampleTimeText(trend->DateTimes(count - 1))));
    graph.setFormatX(QStringLiteral("hh:nn:ss"));
    for (qint32 i = 0; i < count; ++i) {
        graph.setValueX(i, trend->DateTimes(i));
        for (qint16 g = 0; g < GasRange(); ++g) {
            const Gas &gas = gases[static_cast<size_t>(g)];
            graph.setValueY(g, i, PlottedValue(trend->value(g, i), gas.full, gas.enabled, gas.places));
        }
    }
    graph.setSampleCount(static_cast<qint16>(count));
    for (qint16 g = 0; g < GasRange(); ++g)
        graph.setSampleVisible(g, gases[static_cast<size_t>(g)].enabled);
    if (count > 361) {
        graph.setEventFlag(1000, 360, QStringLiteral("Alarm"));
        graph.setEventVisible(1000, true);
    }
    graph.setZoom(1);
    graph.setMinX(0);
    graph.setMaxX(0);
    graph.setMinY(0, 0);
    graph.setMaxY(0, 0);
    graph.Refresh();
    return true;
}

bool frmPrint::PrintTrendGraph(PrintSurface &surface)
{
    uclQlmGraph &graph = *qlmPrint;
    graph.setGeometry(Twips::toScreenPixelsX(0.02 * surface.ScaleWidth()),
                      Twips::toScreenPixelsY(0.4 * surface.ScaleHeight()),
                      Twips::toScreenPixelsX(0.95 * surface.Width()), Twips::toScreenPixelsY(0.45 * surface.Height()));
    graph.setSetDrawLeft(static_cast<float>(0.02 * surface.ScaleWidth()));
    graph.setSetDrawTop(static_cast<float>(0.4 * surface.ScaleHeight()));
    graph.setSetDrawWidth(static_cast<float>(0.95 * surface.ScaleWidth()));
    graph.setSetDrawHeight(static_cast<float>(0.45 * surface.ScaleHeight()));
    graph.setDrawObj(&surface);
    graph.Refresh();
    graph.setDrawObj(nullptr); // the surface goes with the job
    return true;
}
