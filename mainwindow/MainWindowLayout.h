#pragma once

#include "widgets/FormGeometry.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The main window's layout, computed in twips over the places of grid/FormGeometry.h. The pass reads
// and writes one geometry table, so a later step sees what an earlier step of the same pass set.


namespace MainLayout
{
inline constexpr double MinOuterWidth = 11640;
inline constexpr double MinOuterHeight = 8250;
inline constexpr int PageCount = 6;

// What a pass depends on besides the geometry table.
struct State {
    bool minimized = false;
    double outerWidth = 0; // the window with its frame
    double outerHeight = 0;
    double clientWidth = 0; // the inner drawing area
    double clientHeight = 0;
    int visiblePage = -1; // first visible page frame, -1 none
    bool englishEdition = true;
    // Log Browse page: its table view (off for a bar hole) and its summary
    bool tableOption = true;
    bool summaryVisible = false;
    int previewColumns = 0;          // vfgLog
    int browseColumns = 0;           // vfgBrowse
    int summaryColumns = 0;          // vfgSummary
    double browseButtonMinWidth = 0; // what the widest caption of the row of buttons needs
    double toolButtonMinWidth = 0;   // what the widest caption of the tool bar needs
    // How far the boxes before the buttons draw (0 for one hidden): chkEvent, chkOutline.
    std::array<double, 2> browseBoxWidths{};
};

struct Result {
    bool laidOut = false; // false: the window is minimized
    bool resized = false; // the outer size was raised to the minimum
    double outerWidth = 0;
    double outerHeight = 0;
    QHash<QString, bool> visibility;           // controls the pass shows or hides
    QHash<QString, ColumnWidths> columnWidths; // by grid name
};

// One layout pass (the window's resize handler).
Result Layout(FormGeometry &geometry, const State &state);

// Column rules, exposed for the pages that fill the grids.
ColumnWidths PreviewColumnWidths(int columns, double gridWidth, bool englishEdition);
ColumnWidths BrowseColumnWidths(int columns, double gridWidth);
ColumnWidths SummaryColumnWidths(int columns, double gridWidth);

QString PageName(int page); // "fraMenu(n)"
} // namespace MainLayout
