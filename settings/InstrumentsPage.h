#pragma once

#include "widgets/PageFrame.h"

#include <array>

class Grid;
class QLabel;
class clsInstrument;

// Page 1: an instrument's identity, settings and latest calibration. The tool bar offers no way to
// it; the main window fills it after every instrument read.
class InstrumentsPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit InstrumentsPage(QWidget *parent = nullptr);

    void FitToCaptions(FormGeometry &geometry, const std::function<double(const QString &)> &captionWidth) override;

    // Fills the identity labels and the settings and calibration tables from the record.
    void ShowInstrumentPage(const clsInstrument &record);

    QGroupBox *fraInst = nullptr;
    std::array<QLabel *, 9> lblInst{};      // captions 0-2, 6 and 8
    std::array<QLabel *, 5> lblInstValue{}; // serial number, station ID, user ID, ROM number, SUM
    Grid *vfgInst = nullptr;                // settings: name and value
    Grid *vfgInstCal = nullptr;             // latest calibration of gas 0
};
