#pragma once
// The window system a benchmark draws on. Started where there is no display (a terminal over ssh, a
// build machine), every benchmark draws offscreen by itself; a platform named in QT_QPA_PLATFORM
// always wins. Called first in main(), before the application object exists.

#include <QtGlobal>

namespace Bench
{
inline void OffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Offscreen even on a display, for the benchmarks whose windows would only get in the way.
inline void OffscreenUnlessNamed()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
} // namespace Bench
