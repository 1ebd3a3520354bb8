#pragma once
// Drawing the graph on a surface: frame, titles, grid and labels, the series lines with their gaps,
// event marks and the flag row; and where the cursor line and its readout go. The same routines
// draw the screen picture and the printed graph.

#include "graph/GraphData.h"

#include <QPointF>
#include <QString>

class PrintSurface;

namespace Graph {
void DrawScales(const Model& m, PrintSurface& surface, const ScreenUnits& units);
void DrawSamples(const Model& m, PrintSurface& surface);
void DrawEvents(const Model& m, PrintSurface& surface, const ScreenUnits& units);
// A filled triangle with its tip one device unit off (x, y), pointing at it from below (upward)
// or from above; `size` 50 gives a base 83 twips wide, 110 twips from the tip.
void DrawEventMark(const Model& m, PrintSurface& surface, const ScreenUnits& units, double x, double y,
                   bool upward, double size, const QColor& colour);
// The grid colour: four fifths of the background and one fifth of the foreground, channel by channel.
QColor BlendColor(const QColor& background, const QColor& foreground);

// The cursor line and its readout, in twips of the picture.
struct CursorPlacement {
    QPointF lineTop;
    QPointF lineBottom;
    QString text;          // lines joined by CR LF, each line ended by one
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
// Pulls CursorIndex into the X window and places the cursor line and readout; an empty number
// format of a shown series becomes "##0.0" here. `surface` measures the readout's text.
CursorPlacement DrawCursor(Model& m, const PrintSurface& surface, const ScreenUnits& units);
} // namespace Graph
