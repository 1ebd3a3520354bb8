#pragma once

#include "grid/PageFrame.h"

#include <array>

class QPushButton;
class QRadioButton;
class QTableView;

// Page 4: the latest calibration of the stored instruments. The tool bar offers no way to it, so it
// is never shown; its controls exist for their captions and defaults.
class CalHistoryPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit CalHistoryPage(QWidget *parent = nullptr);

    std::array<QRadioButton *, 3> optHistory{}; // Need Calibration, Calibration Date, Calibration Record
    QPushButton *cmdLastCal = nullptr;          // print
    QTableView *vfgHistory = nullptr;
};
