#pragma once
// The rules of the instrument's gas states: the colour a state shows in, and the event codes a trend
// table leaves out.

#include <QColor>

// Background of a cell showing state code `code`; currentColour is the cell's present colour.
// An invalid colour means no colour of its own (the grid's background).
QColor GetStatusColor(int code, const QColor &currentColour);

// Event-code filter: false for the instrument-body failures that a trend table leaves out, and for a
// sensor failure after the first data row (count is the number of data rows already written).
bool fix001(int code, int count);
