#pragma once

#include <QtGlobal>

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
