/*
 * Builds a page with one frame holding five labels, at indices 0, 1, 2, 6 and 8, stacked downward.
 */
#include "mainwindow/InstrumentsPage.h"

#include <QLabel>

InstrumentsPage::InstrumentsPage(QWidget *parent) : PageFrame(1, parent)
{
    fraInst = Make<QGroupBox>(this, QStringLiteral("fraInst"), {120, 240, 6000, 2400});
    const int captioned[] = {0, 1, 2, 6, 8};
    double top = 300;
    // Each label starts 360 below the last: tops 300, 660, 1020, 1380, 1740.
    for (int i : captioned) {
        lblInst[i] = Make<QLabel>(fraInst, N("lblInst", i), {240, top, 2655, 252});
        top += 360;
    }
}
