// The layout operations every report shares: page header, table rows, rules and page breaks.
#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "graph/PrintSurface.h"
#include "print/frmPrint.h"

QString frmPrint::ReportTitleSuffix() const
{
    // An alarm trend the instrument sampled as an interval trend is titled as one.
    const qint32 titled = AlarmSampledAsInterval() ? IntervalTrend : m_dataType;
    const LogKindRegistry::LogKind *kind = LogKindRegistry::Find(titled);
    return kind ? QLatin1String(kind->reportTitle) : QString();
}

void frmPrint::PrintPageHeader(PrintSurface &surface)
{
    surface.setForeColor(Qt::black);
    if (surface.IsPrinter())
        surface.setFontName(font().family());
    surface.setFontSize(12);
    surface.setFontBold(true);
    surface.setCurrentX(0.02 * surface.ScaleWidth() + 10);
    surface.setCurrentY(10);
    surface.Print(QStringLiteral("VQ-3500 Data Logger") + ReportTitleSuffix());
    surface.setFontSize(9);
    // The date ends 300 twips before the right edge, on the title's line.
    const QString date = Now().toGeneralDate();
    surface.setCurrentX(surface.ScaleWidth() - surface.TextWidth(date) - 300);
    surface.PrintLine(date);
    surface.setFontBold(false);
}

namespace
{
bool ReadsAsNumber(const QString &text)
{
    return Numbers::isNumeric(text.trimmed());
}

// Offset of a cell text from its column's left edge by alignment code.
double CellOffset(int code, const QString &text, double columnWidth, double textWidth)
{
    const double centred = (columnWidth - textWidth) / 2;
    const double right = columnWidth - textWidth - 0.2 * columnWidth;
    switch (code) {
    case 1:
        return centred;
    case 2:
        return right;
    case 3:
        return ReadsAsNumber(text) ? right : centred;
    case 4:
        return ReadsAsNumber(text) || text.contains(QLatin1String("---")) ? centred : 0;
    default:
        return 0;
    }
}
} // namespace

// A text that does not fit its room is printed up to this many points smaller, never below MinPoints.
constexpr double MaxSteps = 3;
constexpr double MinPoints = 6;

void frmPrint::PrintRow(PrintSurface &surface, const QStringList &row)
{
    const double rowHeight = 1.1 * surface.TextHeight(QStringLiteral("W"));
    const qsizetype cells = std::min<qsizetype>(row.size(), Columns);
    const double points = surface.Font().pointSizeF();
    // A text may run on over empty cells to its right, but it stops short of the next text and
    // starts clear of the one before.
    double previousEnd = -TextGap;
    for (qsizetype i = 0; i < cells; ++i) {
        const QString &text = row.at(i);
        const double left = m_columnEdges[static_cast<size_t>(i)];
        double roomEnd = surface.ScaleWidth();
        for (qsizetype j = i + 1; j < cells; ++j)
            if (!row.at(j).isEmpty()) {
                roomEnd = m_columnEdges[static_cast<size_t>(j)];
                break;
            }
        roomEnd -= TextGap;
        const double roomStart = std::max(0.0, previousEnd + TextGap);
        double width = surface.TextWidth(text);
        for (double p = points - 1; width > roomEnd - roomStart && p >= std::max(MinPoints, points - MaxSteps); --p) {
            surface.setFontSize(p);
            width = surface.TextWidth(text);
        }
        const int code = m_columnAlign[static_cast<size_t>(i)];
        double offset = 0;
        if (code != 0 && i + 1 < Columns)
            offset = CellOffset(code, text, m_columnEdges[static_cast<size_t>(i + 1)] - left, width);
        const double x = std::max(std::min(left + offset, roomEnd - width), roomStart);
        surface.setCurrentX(x);
        surface.Print(text);
        if (!text.isEmpty())
            previousEnd = x + width;
        if (surface.Font().pointSizeF() != points)
            surface.setFontSize(points);
    }
    surface.setCurrentY(surface.CurrentY() + rowHeight);
}

void frmPrint::WidenColumnsToTexts(const PrintSurface &surface, const QStringList &widest)
{
    const auto count = static_cast<size_t>(std::min<qsizetype>(widest.size(), Columns - 1));
    const double lastEdge = m_columnEdges[count];
    double shift = 0; // how far the columns right of the one in hand have moved
    for (size_t c = 0; c < count; ++c) {
        m_columnEdges[c + 1] += shift;
        const double width = m_columnEdges[c + 1] - m_columnEdges[c];
        const double lack = surface.TextWidth(widest.at(qsizetype(c))) + 2 * TextGap - width;
        const double room = surface.ScaleWidth() - (lastEdge + shift);
        const double wider = std::clamp(lack, 0.0, std::max(room, 0.0));
        m_columnEdges[c + 1] += wider;
        shift += wider;
    }
}

void frmPrint::PrintRule(PrintSurface &surface, int drawWidth)
{
    surface.setDrawWidth(drawWidth);
    surface.setCurrentX(0);
    const double y = surface.CurrentY() + 30;
    surface.Line(0, y, surface.ScaleWidth(), y, Qt::black);
    surface.setCurrentX(surface.ScaleWidth());
    surface.setCurrentY(y);
    surface.setDrawWidth(1);
}

bool frmPrint::PageBreakDue(const PrintSurface &surface, bool lastRow)
{
    return surface.IsPrinter() && !lastRow && surface.CurrentY() > 0.95 * surface.ScaleHeight();
}

bool frmPrint::BreakPage(PrintSurface &surface)
{
    if (!surface.NewPage() || surface.Failed())
        return Fail(modMain::LoadMessage(9428));
    PrintPageHeader(surface);
    surface.setCurrentY(0.1 * surface.ScaleWidth());
    return true;
}
