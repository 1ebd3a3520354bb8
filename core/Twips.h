#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// A control's place in twips: Left and Top relative to its container.
struct TwipsRect {
    double L = 0;
    double T = 0;
    double W = 0;
    double H = 0;
    bool operator==(const TwipsRect &) const = default;
};

// Places of controls by name (the widgets' object names, e.g. "cmdDown(3)").
using FormGeometry = QHash<QString, TwipsRect>;

// Column widths of one grid: (column, width in whole twips).
using ColumnWidths = QList<QPair<int, double>>;

// Layout and print positions are worked out in twips (1/1440 inch) and drawn in pixels.
namespace Twips
{
inline constexpr int PerInch = 1440;

constexpr double perPixel(double dpi)
{
    return PerInch / dpi;
}
// Rounded to the nearest pixel (halves away from zero).
int toPixels(double twips, double dpi);
double fromPixels(double pixels, double dpi);

// Logical DPI of the primary screen; 96 when there is no screen.
double screenDpiX();
double screenDpiY();
int toScreenPixelsX(double twips);
int toScreenPixelsY(double twips);
double fromScreenPixelsX(double pixels);
double fromScreenPixelsY(double pixels);
} // namespace Twips
