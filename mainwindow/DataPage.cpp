/*
 * Builds the Data page's controls once, each through Make with its parent, object name and a
 * rectangle of left, top, width and height. The tree and its grouping frame fill the left, with
 * the frame starting where the tree ends (240 + 6600 = 6840). The list sits above the preview on
 * the right, and the buttons run along the bottom.
 */
#include "mainwindow/DataPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

DataPage::DataPage(QWidget *parent) : PageFrame(2, parent)
{
    tvwLog = Make<QTreeWidget>(this, QStringLiteral("tvwLog"), {120, 240, 3600, 6600});
    tvwLog->setHeaderHidden(true);
    fraLog = Make<QGroupBox>(this, QStringLiteral("fraLog"), {120, 6840, 3600, 1860});
    fraLogCenter = Make<QFrame>(fraLog, QStringLiteral("fraLogCenter"), {0, 0, 2655, 975});
    // Stacks the three grouping boxes 300 apart inside fraLogCenter, with tops at 60, 360 and 660.
    for (int i = 0; i < 3; ++i)
        chkLog[i] = Make<QCheckBox>(fraLogCenter, N("chkLog", i), {120, 60.0 + i * 300, 2415, 252});

    lvwLog = Make<QTreeWidget>(this, QStringLiteral("lvwLog"), {3840, 240, 6360, 3700});
    lvwLog->setRootIsDecorated(false);
    // Gives the list a single column whose header caption is empty.
    lvwLog->setHeaderLabels({QString()});
    vfgLog = Make<QTableWidget>(this, QStringLiteral("vfgLog"), {3840, 4060, 6360, 3700});
    vfgLog->verticalHeader()->hide();
    // Keeps the preview read-only, since no trigger starts editing a cell.
    vfgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdDetail = Make<QPushButton>(this, QStringLiteral("cmdDetail"), {4800, 8000, 1900, 500});
    cmdLogInst = Make<QPushButton>(this, QStringLiteral("cmdLogInst"), {0, 8000, 1900, 500});
    cmdLogInst->hide();
    cmdListCSV = Make<QPushButton>(this, QStringLiteral("cmdListCSV"), {6880, 8000, 1900, 500});
    chkRawData = Make<QCheckBox>(this, QStringLiteral("chkRawData"), {6800, 8000, 1215, 465});
    chkRawData->setText(QStringLiteral("Raw Data"));
}
