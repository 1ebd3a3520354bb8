// The printed trend graph of an alarm trend: the graph the detail window shows, drawn into the lower
// half of the first page, below the summary, by the graph's own drawing routines.
#include "core/Settings.h"
#include "core/Twips.h"
#include "core/Messages.h"
#include "graph/GraphSetup.h"
#include "graph/PrintSurface.h"
#include "logview/AlarmTrendGraph.h"
#include "print/frmPrint.h"
#include "records/clsAlarm.h"

// The setup the detail window shows, with the flag row always shown and the printer's line widths.
bool frmPrint::BuildTrendGraph()
{
    const auto *trend = dynamic_cast<const clsAlarm *>(m_record);
    if (!trend)
        return Fail(modMain::LoadMessage(9429));
    Graph::Setup setup = AlarmTrendGraph::Build(*trend, {});
    setup.flagsVisible = true;
    m_graph = Graph::Model{};
    Graph::Load(m_graph, setup);
    m_graph.DrawLineWidth = Globals::Settings.PrtWidth[0];
    m_graph.ScaleLineWidth = Globals::Settings.PrtWidth[1];
    return true;
}

// The band from 40% to 85% of the printable height, 2% to 97% of its width, below the summary.
bool frmPrint::PrintTrendGraph(PrintSurface &surface)
{
    m_graph.SetDrawLeft = 0.02 * surface.ScaleWidth();
    m_graph.SetDrawTop = 0.4 * surface.ScaleHeight();
    m_graph.SetDrawWidth = 0.95 * surface.ScaleWidth();
    m_graph.SetDrawHeight = 0.45 * surface.ScaleHeight();
    const Graph::ScreenUnits units{Twips::perPixel(Twips::screenDpiX()), Twips::perPixel(Twips::screenDpiY())};
    Graph::DrawOnSurface(m_graph, surface, units);
    return true;
}
