#pragma once

#include "grid/PageFrame.h"

#include <array>

class QCheckBox;
class QFrame;
class QPushButton;
class QTableView;
class QTreeWidget;

// Page 2: the tree, list and preview of the stored logs. Its frame and controls stand here; the
// stored-data navigator fills them.
class DataPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit DataPage(QWidget *parent = nullptr);

    QTreeWidget *tvwLog = nullptr;       // tree of the stored logs
    QGroupBox *fraLog = nullptr;         // grouping frame below the tree
    QFrame *fraLogCenter = nullptr;      // holds the grouping boxes, centred in fraLog
    std::array<QCheckBox *, 3> chkLog{}; // group by serial number, station ID, user ID
    QTreeWidget *lvwLog = nullptr;       // list of the logs of the selected node
    QTableView *vfgLog = nullptr;        // preview of the selected log
    QPushButton *cmdDetail = nullptr;    // opens the Log Browse page
    QPushButton *cmdLogInst = nullptr;   // never shown
    QPushButton *cmdListCSV = nullptr;   // list export
    QCheckBox *chkRawData = nullptr;     // raw-data export, debug mode only
};
