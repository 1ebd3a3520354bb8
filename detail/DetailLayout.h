#pragma once
// Where the detail window's controls stand, in twips, for a client area of a given size: the frame,
// the options, the grids or the graph, the two rows of boxes below the graph and the buttons, with
// the column widths of both grids. Places inside the frame are relative to the frame.

#include "widgets/FormGeometry.h"

namespace DetailLayout
{
inline constexpr double MinOuterWidth = 11640;
inline constexpr double MinOuterHeight = 8250;

struct Input {
    double clientWidth = 0;  // SW
    double clientHeight = 0; // SH
    bool summaryVisible = false;
    double zoomLabelWidth = 0;  // the Zoom label is sized to its text
    double zoomListHeight = 300; // follows the font
    double buttonMinWidth = 0;   // what the widest caption of the row of buttons needs
    int tableCols = 0;
    int summaryCols = 0;
};

struct Result {
    FormGeometry places;     // by control name: "fraMenu", "optBrowse(0)", "vfgBrowse", ...
    ColumnWidths tableWidths;
    ColumnWidths summaryWidths; // empty while the summary is hidden
};

Result Compute(const Input &in);

// Widths of a table grid of `cols` columns and width W; none for fewer than 2 or more than 9.
ColumnWidths TableColumnWidths(int cols, double W);
} // namespace DetailLayout
