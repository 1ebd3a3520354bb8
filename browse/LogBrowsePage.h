#pragma once

#include "widgets/PageFrame.h"

#include <array>

class QCheckBox;
class QPushButton;
class Grid;
class QWidget;

// Page 3: one stored log as a table with its summary. Its frame and controls stand here; LogBrowse
// opens a log into them and keeps how they show it (browse/BrowseView.h).
class LogBrowsePage : public PageFrame
{
    Q_OBJECT
  public:
    explicit LogBrowsePage(QWidget *parent = nullptr);

    std::array<QPushButton *, 5> cmdBrowse{};  // print, copy (hidden), export, summary, return
    QCheckBox *chkEvent = nullptr;             // hidden
    QCheckBox *chkOutline = nullptr;           // condensed view
    Grid *vfgSummary = nullptr;
    Grid *vfgBrowse = nullptr;
};
