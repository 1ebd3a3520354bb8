#include "browse/LogBrowsePage.h"

#include "graph/uclQlmGraph.h"
#include "grid/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

LogBrowsePage::LogBrowsePage(QWidget *parent) : PageFrame(3, parent)
{
    for (int i = 0; i < 2; ++i) {
        optBrowse[i] = Make<QRadioButton>(this, N("optBrowse", i), {120.0 + i * 975, 240, 855, 252});
        optBrowse[i]->hide();
    }
    optBrowse[0]->setChecked(true);
    chkEvent = Make<QCheckBox>(this, QStringLiteral("chkEvent"), {2070, 240, 1215, 252});
    chkEvent->hide();
    chkOutline = Make<QCheckBox>(this, QStringLiteral("chkOutline"), {3405, 240, 1455, 252});
    for (int i = 0; i < 7; ++i)
        chkBrowse[i] = Make<QCheckBox>(this, N("chkBrowse", i), {120.0 + i * 1200, 600, 1100, 252});
    lblTitle1 = Make<QLabel>(this, N("lblTitle", 1), {120, 960, 800, 252});
    cmbBrowse = Make<QComboBox>(this, QStringLiteral("cmbBrowse"), {960, 920, 1200, 315});

    for (int i = 0; i < 5; ++i)
        cmdBrowse[i] = Make<QPushButton>(this, N("cmdBrowse", i), {5000.0 + i * 1000, 240, 1000, 252});
    cmdBrowse[1]->hide();

    vfgSummary = Make<Grid>(this, QStringLiteral("vfgSummary"), {120, 612, 10080, 2600});
    vfgSummary->hide();
    vfgBrowse = Make<Grid>(this, QStringLiteral("vfgBrowse"), {120, 612, 10080, 7900});
    qlmGraph = Make<uclQlmGraph>(this, QStringLiteral("qlmGraph"), {120, 1300, 10080, 7200});
    qlmGraph->hide();
}
