#pragma once
// Tests that must run at a screen resolution. A process draws at the resolution it started with
// (QT_FONT_DPI with Qt's scaling off, 96 dpi otherwise), so a test for another resolution runs itself
// again in a child process that starts at it.

#include <QString>

namespace ScreenDpi
{
// The logical dpi this process draws at.
int Current();

struct ChildRun {
    bool passed = false;
    QString output;
};
// Runs the current test, and only it, in a child process of this test program at `dpi`.
ChildRun RunCurrentTestAt(int dpi);
} // namespace ScreenDpi
