#pragma once
// Writing a row of values into a grid.

#include <QStringList>
#include <QVariantList>

class Grid;

// Writes values from startCol on; surplus values past the last column are dropped. With fillToEnd the
// columns after the last value written repeat its text up to the grid's last column.
void SetGridRow(Grid &grid, int row, int startCol, bool fillToEnd, const QVariantList &values);
void SetGridRowTexts(Grid &grid, int row, int startCol, bool fillToEnd, const QStringList &texts);
