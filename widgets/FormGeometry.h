#pragma once
// Places of controls in twips, kept by control name (the widgets' object names, e.g. "cmdDown(3)");
// Left and Top are relative to the control's container.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

struct TwipsRect {
    double L = 0;
    double T = 0;
    double W = 0;
    double H = 0;
    bool operator==(const TwipsRect &) const = default;
};

using FormGeometry = QHash<QString, TwipsRect>;

// Column widths of one grid: (column, width in whole twips).
using ColumnWidths = QList<QPair<int, double>>;
