/*
 * Writes a list of values into one row of a Grid through setTextMatrix, turning each value into
 * text with QVariant::toString. The string-list form wraps each text in a QVariant and delegates.
 */
#include "grid/GridRows.h"

#include "grid/Grid.h"

void SetGridRow(Grid &grid, int row, int startCol, bool fillToEnd, const QVariantList &values)
{
    if (values.isEmpty() || startCol < 0)
        return;
    // Values are clipped at the grid's last column: start 1 with 2 values in 6 columns gives last
    // 2. A start column at or past Cols gives last < startCol, so nothing is written.
    const int last = qMin(startCol + int(values.size()) - 1, grid.Cols() - 1);
    for (int c = startCol; c <= last; ++c)
        grid.setTextMatrix(row, c, values[c - startCol].toString());
    if (!fillToEnd || last < startCol)
        return;
    // Fill repeats the last value actually written, not a dropped surplus value.
    const QString repeated = values[last - startCol].toString();
    for (int c = last + 1; c < grid.Cols(); ++c)
        grid.setTextMatrix(row, c, repeated);
}

void SetGridRowTexts(Grid &grid, int row, int startCol, bool fillToEnd, const QStringList &texts)
{
    QVariantList values;
    values.reserve(texts.size());
    for (const QString &t : texts)
        values << t;
    SetGridRow(grid, row, startCol, fillToEnd, values);
}
