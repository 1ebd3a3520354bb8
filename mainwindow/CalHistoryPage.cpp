/*
 * Builds page 4's controls, each by object name and a rectangle: three option buttons in a row,
 * the print button and the history grid.
 */
#include "mainwindow/CalHistoryPage.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

CalHistoryPage::CalHistoryPage(QWidget *parent) : PageFrame(4, parent)
{
    for (int i = 0; i < 3; ++i)
        optHistory[i] = Make<QRadioButton>(this, N("optHistory", i), {120.0 + i * 2400, 240, 2300, 252});
    cmdLastCal = Make<QPushButton>(this, QStringLiteral("cmdLastCal"), {7440, 240, 1500, 372});
    vfgHistory = Make<QTableWidget>(this, QStringLiteral("vfgHistory"), {120, 720, 10080, 7800});
}
