#pragma once
// Writing a row of values into a grid, the background colour of a cell that shows an instrument state,
// and the filter of event codes that the trend tables do not show.

#include <QColor>
#include <QStringList>
#include <QVariantList>

class Grid;

// Writes values from startCol on; surplus values past the last column are dropped. With fillToEnd the
// columns after the last value written repeat its text up to the grid's last column.
void SetGridRow(Grid &grid, int row, int startCol, bool fillToEnd, const QVariantList &values);
void SetGridRowTexts(Grid &grid, int row, int startCol, bool fillToEnd, const QStringList &texts);

// Background of a cell showing state code `code`; currentColour is the cell's present colour.
// An invalid colour means no colour of its own (the grid's background).
QColor GetStatusColor(int code, const QColor &currentColour);

// Event-code filter: false for the instrument-body failures that a trend table leaves out, and for a
// sensor failure after the first data row (count is the number of data rows already written).
bool fix001(int code, int count);
