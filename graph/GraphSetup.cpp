/*
 * Fills a graph model from a setup and draws a loaded model on a printer surface. Load rebuilds
 * the series and event lists with one spare element past the setup's series, then sets sample
 * times, readings, flags and the window state. SetSampleTime counts each sample's seconds from
 * sample 0, so sample 0 must be set first, which Load's ascending loop ensures. DrawOnSurface lays
 * the model out before drawing because the drawing routines read the scales the layout sets.
 */
#include "graph/GraphSetup.h"

#include "core/Numbers.h"
#include "graph/GraphDrawing.h"
#include "graph/GraphLayout.h"

#include <algorithm>

namespace Graph {
void SetSampleTime(Model& m, int index, const DateValue& time)
{
    if (index < 0 || index > MaxSamples)
        return;
    TimeEntry& entry = m.times[std::size_t(index)];
    entry.Time = time;
    if (index == 0)
        entry.Seconds = 0;
    else if (const auto seconds = Numbers::toInt32((time.value() - m.times[0].Time.value()) * 86400.0))
        entry.Seconds = *seconds;
}

void Load(Model& m, const Setup& setup)
{
    const std::size_t count = std::min<std::size_t>(setup.times.size(), SampleSlots);
    m.series.assign(setup.series.size() + 1, Series{});
    m.events.assign(setup.series.size() + 1, EventList{});
    if (setup.series.empty()) {   // as after Clear: two empty elements
        m.series.resize(2);
        m.events.resize(2);
    }
    m.times.assign(SampleSlots, TimeEntry{});
    for (std::size_t i = 0; i < count; ++i)
        SetSampleTime(m, int(i), setup.times[i]);
    for (std::size_t s = 0; s < setup.series.size(); ++s) {
        const SeriesSetup& from = setup.series[s];
        Series& to = m.series[s];
        to.Name = from.name;
        to.Colour = from.colour;
        to.FormatY = from.format;
        to.FullScale = from.fullScale;
        to.Visible = from.visible;
        m.events[s].MarksVisible = from.marksVisible;
        // Readings past the sample count are ignored; LastIndex is the last copied slot, or 0 when
        // none were copied.
        const std::size_t values = std::min(count, from.values.size());
        std::copy_n(from.values.begin(), values, to.Values.begin());
        to.LastIndex = qint16(values > 0 ? values - 1 : 0);
    }
    m.flags = Flags{};
    m.flags.Visible = setup.flagsVisible;
    // Flags whose sample number falls outside 0 to MaxEvents - 1 are dropped.
    for (const auto& [sample, text] : setup.flags)
        if (sample >= 0 && sample < MaxEvents)
            m.flags.Texts[std::size_t(sample)] = text;
    m.TitleTop = setup.titleTop;
    m.TitleBottom = setup.titleBottom;
    m.FormatX = setup.formatX;
    m.SampleCount = qint16(count);
    m.Zoom = 1;
    m.MinX = 0;
    m.MaxX = 0;
    m.CursorIndex = 0;
    m.ReadoutOffset = 0;
}

void DrawOnSurface(Model& m, PrintSurface& surface, const ScreenUnits& units)
{
    if (m.SampleDataCount() <= 0 || m.SampleCount <= 0)
        return;
    // The drawing rectangle's width and height are passed as the inner size, and false marks a
    // surface other than the control's picture.
    CalcLayout(m, surface, false, m.SetDrawWidth, m.SetDrawHeight);
    if (m.XScale <= 0)
        return;
    // Scales first, then series, then marks, so the marks lie over the lines.
    DrawScales(m, surface, units);
    DrawSamples(m, surface);
    DrawEvents(m, surface, units);
}
} // namespace Graph
