/*
 * Builds page 3's controls inside a PageFrame: two check boxes, a row of five browse buttons each
 * 1000 wide starting at x 5000, and two grids sharing one top-left corner. chkEvent, cmdBrowse[1]
 * and the summary grid start hidden.
 */
#include "browse/LogBrowsePage.h"

#include "grid/Grid.h"

#include <QCheckBox>
#include <QPushButton>

LogBrowsePage::LogBrowsePage(QWidget *parent) : PageFrame(3, parent)
{
    chkEvent = Make<QCheckBox>(this, QStringLiteral("chkEvent"), {2070, 240, 1215, 252});
    chkEvent->hide();
    chkOutline = Make<QCheckBox>(this, QStringLiteral("chkOutline"), {3405, 240, 1455, 252});

    for (int i = 0; i < 5; ++i)
        cmdBrowse[i] = Make<QPushButton>(this, N("cmdBrowse", i), {5000.0 + i * 1000, 240, 1000, 252});
    cmdBrowse[1]->hide();

    vfgSummary = Make<Grid>(this, QStringLiteral("vfgSummary"), {120, 612, 10080, 2600});
    vfgSummary->hide();
    vfgBrowse = Make<Grid>(this, QStringLiteral("vfgBrowse"), {120, 612, 10080, 7900});
}
