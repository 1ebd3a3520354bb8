#pragma once
// Where the plot goes on the drawing surface and how seconds and readings map to twips. The layout
// runs from the start at every drawing; the conversions below are the only bridges between data and
// the surface.

#include "graph/GraphData.h"

class PrintSurface;

namespace Graph {
inline const QString DateFormatX = QStringLiteral("mm/dd hh:nn:ss");

// Plot rectangle, X window and scale, then every series' Y range and scale. `onPicture` is true
// when drawing on the control's own picture; `innerWidth`/`innerHeight` are the control's size.
void CalcLayout(Model& m, const PrintSurface& surface, bool onPicture, double innerWidth, double innerHeight);
void CalcYScales(Model& m);

float xPos(const Model& m, float seconds);
float yPos(const Model& m, float value, int series);
float xData(const Model& m, float twips);
float yData(const Model& m, float twips, int series);

// The first sample right of a position in seconds: 0 left of sample 0, the last one past the end.
int SampleIndexAt(const Model& m, double seconds);
} // namespace Graph
