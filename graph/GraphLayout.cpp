/*
 * Places the plot rectangle inside the picture or the printed draw area, leaving room for titles,
 * a row of X labels and columns of Y labels measured on each series' number format. It then sets
 * the X range and scale, and CalcYScales sets each series' range and scale. xPos, yPos, xData and
 * yData convert between seconds or readings and twips using those scales, so CalcLayout must run
 * before them. SampleIndexAt finds a sample from a time in seconds.
 */
#include "graph/GraphLayout.h"

#include "core/Numbers.h"
#include "graph/PrintSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Graph {
namespace {
// Largest searches start here, so any stored reading or second beats it.
constexpr float SearchFloor = -1e11f;
constexpr double Margin = 120;

// With no samples this returns -1e11, which leaves MaxX negative.
float LargestSecond(const Model& m)
{
    float largest = SearchFloor;
    for (int i = 0; i < m.SampleCount; ++i)
        largest = std::max(largest, float(m.Seconds(i)));
    return largest;
}
} // namespace

double RoundEven(double value)
{
    // For example 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
    return std::nearbyint(value);   // the default rounding mode sends halves to the even neighbour
}

void CalcLayout(Model& m, const PrintSurface& surface, bool onPicture, double innerWidth, double innerHeight)
{
    m.FormatX = DateFormatX;
    // Only on paper does a zero draw size take the inner page size.
    if (!onPicture) {
        if (m.SetDrawWidth == 0)
            m.SetDrawWidth = innerWidth;
        if (m.SetDrawHeight == 0)
            m.SetDrawHeight = innerHeight;
    }
    const int titles = int(!m.TitleTop.isEmpty()) + int(!m.TitleBottom.isEmpty());
    // The title height is measured on TitleBottom even when only TitleTop is set.
    const double titleHeight = surface.TextHeight(m.TitleBottom);

    // Room for the Y labels, measured on the number formats rather than the labels.
    const int count = m.SampleDataCount();
    // Four series give 2 left columns, three give 2, and one gives 0; every series also widens the
    // right-hand room by its format width plus 240.
    const int leftSeries = int(RoundEven(count / 2.0));
    double rightWidth = 0, leftWidth = 0;
    for (int s = 0; s < count; ++s) {
        const double formatWidth = surface.TextWidth(m.series[std::size_t(s)].FormatY);
        rightWidth += formatWidth + 240;
        if (s < leftSeries)
            leftWidth += formatWidth + 180;
    }

    const double width = onPicture ? surface.ScaleWidth() : m.SetDrawWidth;
    const double height = onPicture ? surface.ScaleHeight() : m.SetDrawHeight;
    // SetDrawLeft shifts the plot on the picture too, while SetDrawTop applies only on paper.
    m.PlotLeft = m.SetDrawLeft + leftWidth;
    m.PlotTop = (onPicture ? 0 : m.SetDrawTop) + Margin + (titles > 0 ? titleHeight : 0);
    m.PlotWidth = width - rightWidth;
    // Removes one digit row for the X labels, one title row per title plus one more, and the
    // margin.
    m.PlotHeight = height - surface.TextHeight(QStringLiteral("8")) - (titles + 1) * titleHeight - Margin;
    // A minimum of 1 keeps the scales below positive and finite.
    if (m.PlotWidth <= 0)
        m.PlotWidth = 1;
    if (m.PlotHeight <= 0)
        m.PlotHeight = 1;

    if (m.MaxX == 0)
        m.MinX = 0;
    // A MaxX that is not above MinX is replaced by the last second, so one sample at second 0
    // gives MinX = MaxX and XScale 0.
    if (m.MaxX <= 0 || !(m.MaxX > m.MinX))
        m.MaxX = LargestSecond(m);
    m.PosXStp = (m.MaxX - m.MinX) / 10;
    m.XScale = m.MaxX != m.MinX ? float(m.PlotWidth / (m.MaxX - m.MinX)) : 0.0f;
    CalcYScales(m);
}

namespace {
// The smallest and the largest reading of the samples shown; NaN is no reading. The largest search
// starts at -1e11, the smallest at the largest float.
std::pair<float, float> Extremes(const Series& series, int count)
{
    float smallest = std::numeric_limits<float>::max();
    float largest = SearchFloor;
    for (int i = 0; i < count; ++i) {
        const float v = series.Values[std::size_t(i)];
        if (std::isnan(v))
            continue;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    // With no samples this gives (0, -1e11); with only NaN readings the smallest stays at the
    // largest float.
    return {count > 0 ? smallest : 0.0f, largest};
}
} // namespace

void CalcYScales(Model& m)
{
    for (int s = 0; s < m.SampleDataCount(); ++s) {
        Series& series = m.series[std::size_t(s)];
        // A full scale of 10 or more rounds the top to tens, otherwise to units.
        const int unit = series.FullScale >= 10 ? 10 : 1;
        const auto [smallest, largest] = Extremes(series, std::max<int>(m.SampleCount, 0));
        // A bottom or top no whole number holds (a stored -1e30 or 1e30) leaves that end as for no data.
        if (series.MaxY == 0) {
            const std::optional<qint64> bottom = Numbers::toInt64(-double(smallest));
            // Readings at or above NoPlotValue, or a value toInt64 rejects, give a bottom of 0.
            series.MinY = smallest >= NoPlotValue || !bottom ? 0.0f : -float(*bottom);
        }
        if (series.MaxY <= 0 || !(series.MinY < series.MaxY)) {
            const std::optional<qint64> top = Numbers::toInt64(1.2 * double(largest));
            if (largest <= NoPlotValue || !top)
                series.MaxY = 0;
            else
                series.MaxY = float(unit * (*top / unit + 1));
        }
        series.PosYStp = (series.MaxY - series.MinY) / 10;
        series.YScale = series.MaxY != series.MinY ? float(m.PlotHeight / (series.MaxY - series.MinY)) : 0.0f;
    }
}

float xPos(const Model& m, float seconds)
{
    return float((seconds - m.MinX) * m.XScale + m.PlotLeft);
}

float yPos(const Model& m, float value, int series)
{
    const Series& s = m.series[std::size_t(series)];
    // Twips grow downward, so a larger reading is drawn higher, measured up from PlotBottom.
    return float(m.PlotBottom() - (value - s.MinY) * s.YScale);
}

float xData(const Model& m, float twips)
{
    if (m.XScale == 0)
        return m.MinX;
    return float((twips - m.PlotLeft) / m.XScale + m.MinX);
}

float yData(const Model& m, float twips, int series)
{
    const Series& s = m.series[std::size_t(series)];
    if (s.YScale == 0)
        return s.MinY;
    return float((m.PlotBottom() - twips) / s.YScale + s.MinY);
}

// Returns the first sample strictly later than `seconds`, not the nearest; with samples at 0, 1
// and 2 seconds, both 1 and 1.5 give 2, and a time past the end gives the last sample.
int SampleIndexAt(const Model& m, double seconds)
{
    if (seconds <= m.Seconds(0))
        return 0;
    for (int i = 0; i < m.SampleCount; ++i)
        if (m.Seconds(i) > seconds)
            return i;
    return m.SampleCount - 1;
}
} // namespace Graph
