/*
 * Draws the trend graph from a Model onto a PrintSurface: the scales (frame, titles, time labels,
 * grid, Y labels), the sample lines, the event and flag marks, and where the cursor's line and
 * readout go. All positions come from the layout's xPos, yPos and SampleIndexAt, so the plot
 * rectangle and scales must be laid out before any drawing. DrawScales sets the scale colour and
 * width, DrawSamples puts the draw style back to solid, and DrawEventMark switches to fill style 0
 * and back to 1. DrawCursor is the one call that writes the model: it clamps CursorIndex, sets
 * FormatX and fills an empty FormatY.
 */
#include "graph/GraphDrawing.h"

#include "core/Numbers.h"
#include "graph/GraphLayout.h"
#include "graph/PrintSurface.h"

#include <QStringList>
#include <QVector>
#include <algorithm>

namespace Graph {
namespace {
// Draw style for grid lines; GridLine restores style 0 after each line so later lines draw solid.
constexpr int DashDotDot = 4;
constexpr double LeftAxisEdge = 1110;   // right edge of series 0's label column
constexpr double AxisColumn = 530;      // width of each right label column
constexpr double LabelGap = 30;         // space between a left label and the plot's frame
// Vertical step in twips between event-mark rows; series i sits i/2 rows further in, so
// neighbouring series overlap by half a row.
constexpr double MarkRow = 300;
constexpr double MarkSize = 50;
const QColor FlagColour(1, 0, 0);
const QString DefaultFormatY = QStringLiteral("##0.0");

// Inclusive at both ends, unlike the half-open window DrawSamples uses for line starts.
bool InWindow(const Model& m, double seconds)
{
    return m.MinX <= seconds && seconds <= m.MaxX;
}

void PrintAt(PrintSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
}

void GridLine(PrintSurface& surface, double x1, double y1, double x2, double y2, const QColor& grid)
{
    surface.setDrawStyle(DashDotDot);
    surface.Line(x1, y1, x2, y2, grid);
    surface.setDrawStyle(0);
}

void DrawTitles(const Model& m, PrintSurface& surface)
{
    // Titles sit one and a half text heights outside the frame, centred across the whole surface
    // rather than the plot.
    const double offset = 1.5 * surface.TextHeight(QStringLiteral("8888"));
    if (!m.TitleTop.isEmpty())
        PrintAt(surface, (surface.ScaleWidth() - surface.TextWidth(m.TitleTop)) / 2, m.PlotTop - offset, m.TitleTop);
    if (!m.TitleBottom.isEmpty())
        PrintAt(surface, (surface.ScaleWidth() - surface.TextWidth(m.TitleBottom)) / 2, m.PlotBottom() + offset,
                m.TitleBottom);
}

// Labels that would run into the one before them are left out with their tick and grid line.
void DrawXLabels(const Model& m, PrintSurface& surface, const QColor& grid)
{
    // Example: MinX 0, MaxX 3600, PosXStp 600, Zoom 1 gives 6 steps; with 360 samples the stride
    // is 60, so every 60th sample is a label candidate. A stride that rounds to 0 falls back to 1.
    const double steps = RoundEven((m.MaxX - m.MinX) / (m.PosXStp / m.Zoom));
    int stride = steps > 0 ? int(RoundEven(m.SampleCount / steps)) : 0;
    if (stride <= 0)
        stride = 1;
    double lastRight = 0;
    for (int i = 0; i < m.SampleCount; i += stride) {
        const double seconds = m.Seconds(i);
        if (!InWindow(m, seconds))
            continue;
        const double x = xPos(m, float(seconds));
        const QString label = m.times[std::size_t(i)].Time.toMdHms();
        const double w = surface.TextWidth(label);
        // lastRight starts at 0, so a first label reaching left of twip 0 is skipped too.
        if (!(x - w / 2 > lastRight))
            continue;
        surface.Line(x, m.PlotBottom(), x, m.PlotBottom() + 40);
        PrintAt(surface, x - w / 2, m.PlotBottom() + 80, label);
        // The next label must start past this one's right edge plus an eighth of its half width.
        lastRight = x + 1.125 * w / 2;
        // No grid line at the window's ends, where the frame's own edges already lie.
        if (seconds != m.MinX && seconds != m.MaxX)
            GridLine(surface, x, m.PlotTop, x, m.PlotBottom(), grid);
    }
}

void DrawHorizontalGrid(const Model& m, PrintSurface& surface, const ScreenUnits& units, const QColor& grid)
{
    // Nine dashed lines divide the plot into tenths, with a 4-pixel tick outside each side.
    for (int j = 1; j <= 9; ++j) {
        const double y = m.PlotTop + m.PlotHeight / 10 * j;
        surface.Line(m.PlotLeft - 4 * units.tppx, y, m.PlotLeft, y);
        surface.Line(m.PlotRight() + 4 * units.tppx, y, m.PlotRight(), y);
        GridLine(surface, m.PlotLeft, y, m.PlotRight(), y, grid);
    }
}

void DrawYAxis(const Model& m, PrintSurface& surface, const ScreenUnits& units, int s, double edge)
{
    const Series& series = m.series[std::size_t(s)];
    // Example: MinY 0, MaxY 100, PosYStp 20 gives 5 steps and six labels, 0 to 100. A zero step
    // draws just the MinY label.
    const int steps = series.PosYStp != 0 ? int(RoundEven((series.MaxY - series.MinY) / series.PosYStp)) : 0;
    surface.setForeColor(series.Colour);

    const QFont font = surface.Font();
    // Names longer than three characters shrink to two thirds size; the saved font is put back
    // before the value labels.
    if (series.Name.size() > 3)
        surface.setFontSize(font.pointSizeF() * 2 / 3);
    PrintAt(surface, edge - surface.TextWidth(series.Name), m.SetDrawTop + 2 * units.tppy, series.Name);
    surface.setFont(font);

    // Each value label is centred on its tick by lifting it half a text height.
    const double half = surface.TextHeight(QStringLiteral("00000")) / 2;
    for (int k = 0; k <= steps; ++k) {
        const float v = float(k) * series.PosYStp + series.MinY;
        const QString text = Numbers::formatNumber(v, series.FormatY);
        PrintAt(surface, edge - surface.TextWidth(text), yPos(m, v, s) - half, text);
    }
}

// Series 0 alone uses the left column; every other shown series takes the next right column.
void DrawYAxes(const Model& m, PrintSurface& surface, const ScreenUnits& units)
{
    // Right columns stack outward: the first shown series after 0 right-aligns at PlotRight + 530,
    // the next at PlotRight + 1060.
    double rightEdge = m.PlotRight();
    for (int s = 0; s < m.SampleDataCount(); ++s) {
        if (!m.series[std::size_t(s)].Visible)
            continue;
        // The left labels end clear of the plot's frame, however wide the font draws them.
        double edge = std::min(LeftAxisEdge, m.PlotLeft - LabelGap);
        if (s > 0) {
            rightEdge += AxisColumn;
            edge = rightEdge;
        }
        DrawYAxis(m, surface, units, s, edge);
    }
}
} // namespace

QColor BlendColor(const QColor& background, const QColor& foreground)
{
    // Four parts background to one part colour, e.g. white background and black scale give 204 per
    // channel.
    const auto mix = [](int b, int f) { return int(RoundEven(0.8 * b + 0.2 * f)); };
    return QColor(mix(background.red(), foreground.red()), mix(background.green(), foreground.green()),
                  mix(background.blue(), foreground.blue()));
}

void DrawScales(const Model& m, PrintSurface& surface, const ScreenUnits& units)
{
    // A printer page is taken as white whatever the surface's back colour.
    const QColor background = surface.IsPrinter() ? QColor(255, 255, 255) : surface.BackColor();
    surface.setDrawWidth(int(m.ScaleLineWidth));
    surface.Box(m.PlotLeft, m.PlotTop, m.PlotRight(), m.PlotBottom(), m.ScaleColor);
    surface.setForeColor(m.ScaleColor);
    DrawTitles(m, surface);
    // ForeColor is the scale colour set just above, so the grid is that colour faded toward the
    // background.
    const QColor grid = BlendColor(background, surface.ForeColor());
    DrawXLabels(m, surface, grid);
    DrawHorizontalGrid(m, surface, units, grid);
    DrawYAxes(m, surface, units);
}

// Each series goes out as joined runs of line, one call per run; a sample followed by a missing one
// is a point, and the line resumes level with the first sample after a gap.
void DrawSamples(const Model& m, PrintSurface& surface)
{
    surface.setDrawWidth(int(m.DrawLineWidth));
    surface.setDrawStyle(0);
    for (int s = 0; s < m.SampleDataCount(); ++s) {
        const Series& series = m.series[std::size_t(s)];
        if (!series.Visible)
            continue;
        QVector<QPointF> run;
        const auto flush = [&] {
            if (run.size() > 1)
                surface.Polyline(run, series.Colour);
            run.clear();
        };
        const auto point = [&](int j, float value) { return QPointF(xPos(m, float(m.Seconds(j))), yPos(m, value, s)); };
        // j stops before LastIndex because each step also reads sample j + 1; a sample at exactly
        // MaxX can end a segment but never start one.
        for (int j = 0; j < series.LastIndex; ++j) {
            if (!(m.MinX <= m.Seconds(j) && m.Seconds(j) < m.MaxX))
                continue;
            const float here = series.Values[std::size_t(j)];
            const float next = series.Values[std::size_t(j) + 1];
            // A sample before a gap is drawn as a zero-length line, i.e. a dot, and ends the
            // current run.
            if (next == NoPlotValue) {
                flush();
                const QPointF p = point(j, here);
                surface.Line(p.x(), p.y(), p.x(), p.y(), series.Colour);
                continue;
            }
            // After a gap the segment starts at the next value at this sample's time, so it runs
            // level into sample j + 1.
            const QPointF start = here == NoPlotValue ? point(j, next) : point(j, here);
            // Segments that share an endpoint extend one polyline; anything else flushes, and
            // flush drops runs of a single point.
            if (run.isEmpty() || run.last() != start) {
                flush();
                run.append(start);
            }
            run.append(point(j + 1, next));
        }
        flush();
    }
    // Leaves fill style 1 set for later drawing.
    surface.setFillStyle(1);
}

void DrawEventMark(const Model& m, PrintSurface& surface, const ScreenUnits& units, double x, double y,
                   bool upward, double size, const QColor& colour)
{
    surface.setFillColor(colour);
    surface.setForeColor(colour);
    surface.setFillStyle(0);
    surface.setDrawWidth(int(m.DrawLineWidth));
    // Corners rounded to whole device units: screen pixels, or twips on paper.
    const double px = surface.IsPrinter() ? 1 : RoundEven(units.tppx);
    const double py = surface.IsPrinter() ? 1 : RoundEven(units.tppy);
    const double dir = upward ? 1 : -1;
    const auto corner = [&](double cx, double cy, double tip) {
        return QPointF(RoundEven(cx / px) * px, (RoundEven(cy / py) + tip) * py);
    };
    // The tip is shifted one device unit along dir; the base lies 2.2 sizes away from the tip,
    // 0.83 sizes to each side.
    surface.Polygon({corner(x, y, dir), corner(x - 0.83 * size, y + dir * 2.2 * size, 0),
                     corner(x + 0.83 * size, y + dir * 2.2 * size, 0)});
    surface.setFillStyle(1);
}

void DrawEvents(const Model& m, PrintSurface& surface, const ScreenUnits& units)
{
    const QFont font = surface.Font();
    QFont small = font;
    small.setBold(false);
    // Marks are labelled 3.5 points smaller and not bold, never below 1 point; the caller's font
    // is restored at the end.
    small.setPointSizeF(std::max(1.0, font.pointSizeF() - 3.5));
    surface.setFont(small);

    const int count = m.SampleDataCount();
    // The first half of the series mark from the top, the rest from the bottom. Example: 3 series
    // give RoundEven(1.5) = 2 top rows; 1 series gives RoundEven(0.5) = 0, so series 0 marks from
    // the bottom.
    const int upperRows = int(RoundEven(count / 2.0));
    for (int i = 0; i < count; ++i) {
        const EventList& list = m.events[std::size_t(i)];
        if (!list.MarksVisible)
            continue;
        const double h = i / 2.0;
        const QColor colour = m.series[std::size_t(i)].Colour;
        // At most MaxEvents entries are read, indices 0 to 2047.
        const int last = std::min<int>(list.EventCount, MaxEvents) - 1;
        for (int j = 0; j <= last; ++j) {
            const QString& name = list.EventNames[std::size_t(j)];
            const double seconds = list.Entries[std::size_t(j)].Seconds;
            if (name.isEmpty() || !InWindow(m, seconds))
                continue;
            const double x = xPos(m, float(seconds));
            // Example: series 0 in the top half puts its tip at PlotTop + 300 and its text at
            // PlotTop + 60.
            const double tip = i < upperRows ? m.PlotTop + (h + 1) * MarkRow : m.PlotBottom() - (h + 2) * MarkRow;
            const double textY = i < upperRows ? tip - 240 : tip + 120;
            DrawEventMark(m, surface, units, x, tip, false, MarkSize, colour);
            PrintAt(surface, x - surface.TextWidth(name) / 2, textY, name);
        }
    }

    if (m.flags.Visible) {
        // Flags are indexed by sample; index MaxEvents still fits because the text array has
        // EventSlots entries.
        const int last = std::min<int>(m.SampleCount - 1, MaxEvents);
        for (int i = 0; i <= last; ++i) {
            const QString& text = m.flags.Texts[std::size_t(i)];
            if (text.isEmpty() || !InWindow(m, m.Seconds(i)))
                continue;
            const double x = xPos(m, float(m.Seconds(i)));
            DrawEventMark(m, surface, units, x, m.PlotBottom() - MarkRow, true, MarkSize, FlagColour);
            PrintAt(surface, x - surface.TextWidth(text) / 2, m.PlotBottom() - 180, text);
        }
    }
    surface.setFont(font);
}

CursorPlacement DrawCursor(Model& m, const PrintSurface& surface, const ScreenUnits& units)
{
    const int n = m.SampleCount;
    // With no samples the cursor clamps to 0.
    int c = std::clamp(int(m.CursorIndex), 0, std::max(n - 1, 0));
    // A cursor outside the window moves to the sample before the one SampleIndexAt finds at that
    // edge, never below 0.
    if (m.Seconds(c) < m.MinX)
        c = SampleIndexAt(m, m.MinX) - 1;
    else if (m.Seconds(c) > m.MaxX)
        c = SampleIndexAt(m, m.MaxX) - 1;
    c = std::max(c, 0);
    m.CursorIndex = float(c);

    CursorPlacement placed;
    const double x = xPos(m, float(m.Seconds(c)));
    placed.lineTop = QPointF(x, m.PlotTop + units.tppy);
    placed.lineBottom = QPointF(x, m.PlotBottom() - units.tppy);

    m.FormatX = DateFormatX;
    QStringList lines{QLatin1Char('[') + m.times[std::size_t(c)].Time.toMdHms() + QLatin1Char(']')};
    for (int s = 0; s < m.SampleDataCount(); ++s) {
        Series& series = m.series[std::size_t(s)];
        if (!series.Visible)
            continue;
        if (series.FormatY.isEmpty())
            series.FormatY = DefaultFormatY;
        const float value = series.Values[std::size_t(c)];
        lines.append(series.Name + QStringLiteral(" : ") +
                     (value == NoPlotValue ? NoPlotText : Numbers::formatNumber(value, series.FormatY)));
    }
    // Lines are joined with CRLF and end with one too.
    const QString crlf = QStringLiteral("\r\n");
    placed.text = lines.join(crlf) + crlf;
    for (const QString& line : lines)
        placed.width = std::max(placed.width, surface.TextWidth(line));
    // Height assumes every line is as tall as the first.
    placed.height = lines.size() * surface.TextHeight(lines.first());

    // The readout's bottom sits at the lowest point of any series at the cursor, hidden ones
    // included, kept within the plot and moved by ReadoutOffset pixels.
    double lowest = -100000000.0;
    for (int s = 0; s < m.SampleDataCount(); ++s)
        lowest = std::max<double>(lowest, yPos(m, m.series[std::size_t(s)].Values[std::size_t(c)], s));
    lowest = std::clamp(lowest, m.PlotTop, std::max(m.PlotTop, m.PlotBottom()));
    placed.top = lowest - placed.height + units.tppy * m.ReadoutOffset;
    // A cursor at or left of the middle shows its readout to the right of the line, otherwise to
    // the left, with a 2-pixel gap.
    const bool leftHalf = !(m.Seconds(c) > m.MinX + (m.MaxX - m.MinX) / 2);
    placed.left = leftHalf ? x + 2 * units.tppx : x - placed.width - 2 * units.tppx;
    return placed;
}
} // namespace Graph
