#pragma once
// Column widths that keep the layout's proportions where the texts fit: a column whose longest text
// would be cut takes the width that text needs, and the other columns give up the room in proportion
// to their shares, none below what its own text needs.

#include <QList>

namespace ColumnFit
{
// shares: the width each column is meant to have (0 for a column the layout gives no width; those
// split what the others leave, or take the mean share when nothing is left). needs: the width each
// column's longest text needs. available: the room the table shows. The table keeps the total of the
// shares, or the room available when that is less; only when the needs alone exceed it does the table
// grow wider than that. All widths in pixels.
QList<int> Widths(const QList<double> &shares, const QList<int> &needs, int available);
} // namespace ColumnFit
