#pragma once
// Tests that must run at a screen resolution. A process draws at the resolution it started with
// (QT_FONT_DPI with Qt's scaling off, 96 dpi otherwise), so a test for another resolution runs itself
// again in a child process that starts at it. The child is marked: a child that still draws at another
// resolution fails its test and never starts one more.

#include <QProcessEnvironment>
#include <QString>

namespace ScreenDpi
{
// The logical dpi this process draws at.
int Current();

// The environment of a child that draws at `dpi`: offscreen, Qt's scaling off, no scale factors of
// the parent's environment, no share of a sharded run, the font at `dpi`, and the mark of a child
// started for one test.
QProcessEnvironment ChildEnvironment(const QProcessEnvironment &inherited, int dpi);

struct ChildRun {
    bool started = false; // false: this process is itself such a child, and started none
    bool passed = false;
    QString output;
};
// Runs the current test, and only it, in a child process of this test program at `dpi`; in a process
// that was started that way, starts nothing and says why.
ChildRun RunCurrentTestAt(int dpi);

// True when this process draws at `dpi`: the caller goes on with its test. Otherwise the test has run
// in a child at `dpi` (or could not, in a child that missed its resolution) and its outcome is
// recorded as this test's; the caller returns.
bool DrawsAt(int dpi);
} // namespace ScreenDpi
