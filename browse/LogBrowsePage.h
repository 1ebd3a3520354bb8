#pragma once

#include "widgets/PageFrame.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class Grid;
class QWidget;
class uclQlmGraph;

// Page 3: one stored log as a table with its summary. Its frame and controls stand here; LogBrowse
// opens a log into them.
class LogBrowsePage : public PageFrame
{
    Q_OBJECT
  public:
    explicit LogBrowsePage(QWidget *parent = nullptr);

    std::array<QRadioButton *, 2> optBrowse{}; // Table, Graph; both hidden
    std::array<QCheckBox *, 7> chkBrowse{};    // series and cursor boxes of the graph view
    QLabel *lblTitle1 = nullptr;               // zoom caption of the graph view
    QComboBox *cmbBrowse = nullptr;            // zoom list of the graph view
    std::array<QPushButton *, 5> cmdBrowse{};  // print, copy (hidden), export, summary, return
    QCheckBox *chkEvent = nullptr;             // hidden
    QCheckBox *chkOutline = nullptr;           // condensed view
    Grid *vfgSummary = nullptr;
    Grid *vfgBrowse = nullptr;
    uclQlmGraph *qlmGraph = nullptr; // the graph view; never selected
};
