#pragma once

#include "widgets/PageFrame.h"

#include <array>

class Grid;
class QPushButton;
class QRadioButton;

// Page 4: the latest calibration of every stored instrument (table cLatestHist). The tool bar offers
// no way to it.
class CalHistoryPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit CalHistoryPage(QWidget *parent = nullptr);

    // Fills the grid from the database file's cLatestHist, one row per instrument. False with the
    // reason when the database could not be read (the grid then keeps only its heading row).
    bool ShowCalHistory(const QString &databasePath, QString *error = nullptr);

    std::array<QRadioButton *, 3> optHistory{}; // Need Calibration, Calibration Date, Calibration Record
    QPushButton *cmdLastCal = nullptr;          // print
    Grid *vfgHistory = nullptr;
};
