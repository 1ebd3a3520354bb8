#pragma once
// Everything a caller puts into a graph in one go: the series with their readings, the sample times,
// the titles and the flag row. The screen's graph control and the printed graph are both loaded from
// a setup, and both draw the loaded model through the same drawing routines.

#include "graph/GraphData.h"

#include <utility>
#include <vector>

class PrintSurface;

namespace Graph {
struct SeriesSetup {
    QString name;
    QColor colour;
    QString format;          // number format of its axis and readout; "" keeps the control's default
    float fullScale = 10;
    bool visible = true;
    bool marksVisible = false;
    std::vector<float> values;   // one per sample time
};

struct Setup {
    std::vector<SeriesSetup> series;
    std::vector<DateValue> times;
    QString titleTop;
    QString titleBottom;
    QString formatX;
    std::vector<std::pair<int, QString>> flags;   // sample number, flag text
    bool flagsVisible = false;
    bool cursorVisible = false;
};

// Replaces the series, samples, events and flags of the model with the setup's; series i of the
// setup is series i of the model. Samples past the graph's slots are left out. The X window, the
// zoom, the Y ranges (automatic), the cursor and the readout start again; the drawing rectangle,
// line widths, colours and titles' places stay.
void Load(Model& m, const Setup& setup);

// The time of sample `index` and its whole seconds after sample 0; the seconds stay as they were when
// they do not fit 32 bits.
void SetSampleTime(Model& m, int index, const DateValue& time);

// Lays the model out in its drawing rectangle (SetDrawLeft ... SetDrawHeight) on a printer surface
// and draws frame, scales, titles, series and marks; nothing when there is nothing to plot.
void DrawOnSurface(Model& m, PrintSurface& surface, const ScreenUnits& units);
} // namespace Graph
