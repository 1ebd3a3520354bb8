#pragma once

#include "widgets/PageFrame.h"

#include <QVector>

#include <array>
#include <optional>

class Grid;
class QAction;
class QMenu;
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
    // reason when the database could not be read (the grid then keeps only its heading row): during a
    // download, a store another program holds at once (StoreReads).
    bool ShowCalHistory(const QString &databasePath, QString *error = nullptr);

    // The SeqNo of the latest calibration on the grid's current row; none on the heading row.
    std::optional<qint32> SelectedSeqNo() const;

    std::array<QRadioButton *, 3> optHistory{}; // Need Calibration, Calibration Date, Calibration Record
    QPushButton *cmdLastCal = nullptr;          // print
    Grid *vfgHistory = nullptr;
    // The grid's popup menu and its delete command (the main window carries the deletion out).
    QMenu *mnuHistDels = nullptr;
    QAction *mnuHistDel = nullptr;

  private:
    QVector<qint32> m_seqNos; // SeqNo of each data row, in grid order
};
