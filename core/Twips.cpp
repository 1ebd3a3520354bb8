/*
 * Converts twips to pixels by dividing by twips per pixel (1440/dpi) and rounding, and back by
 * multiplying. The screen variants take the dpi from the primary screen, or 96.
 */
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace
{
constexpr double FallbackDpi = 96.0;

QScreen *primaryScreen()
{
    // The primary screen is asked for only when the running application is a QGuiApplication, so a
    // console run gets null and the 96 dpi fallback.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                         : nullptr;
}
} // namespace

namespace Twips
{
int toPixels(double twips, double dpi)
{
    // For example, 1440 twips at 120 dpi is 1440 / 12 = 120 pixels.
    return static_cast<int>(std::lround(twips / perPixel(dpi)));
}

double fromPixels(double pixels, double dpi)
{
    return pixels * perPixel(dpi);
}

double screenDpiX()
{
    const QScreen *s = primaryScreen();
    // A screen reporting 0 or a negative dpi also falls back to 96, which keeps perPixel from
    // dividing by zero.
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : FallbackDpi;
}

double screenDpiY()
{
    const QScreen *s = primaryScreen();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : FallbackDpi;
}

int toScreenPixelsX(double twips)
{
    return toPixels(twips, screenDpiX());
}

int toScreenPixelsY(double twips)
{
    return toPixels(twips, screenDpiY());
}

double fromScreenPixelsX(double pixels)
{
    return fromPixels(pixels, screenDpiX());
}

double fromScreenPixelsY(double pixels)
{
    return fromPixels(pixels, screenDpiY());
}
} // namespace Twips
