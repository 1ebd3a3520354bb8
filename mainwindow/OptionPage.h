#pragma once

#include "grid/PageFrame.h"

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Page 5: font and colour, the connected instrument's identity and clocks, and the upload
// commands. Its frame and controls stand here; the instrument settings subsystem fills them.
class OptionPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit OptionPage(QWidget *parent = nullptr);

    void FitToCaptions(FormGeometry &geometry,
                       const std::function<double(const QString &)> &captionWidth) override;

    std::array<QGroupBox *, 3> fraOption{};       // 0 font and colour, 1 instrument status, 2 calibration
    QFrame *fraOptionCenter0 = nullptr;           // Font and Detail Settings buttons
    QFrame *fraOptionCenter1 = nullptr;           // identity rows and clocks
    std::array<QPushButton *, 7> cmdOptionDisp{}; // 0 font, 1-4 graph colours, 5 detail settings, 6 dump
    std::array<QLabel *, 9> lblOption{};          // captions; 5 and 6 the clocks
    std::array<QLineEdit *, 3> txtOption{};       // serial number, station ID, user ID
    QComboBox *cmbStation = nullptr;              // lies over txtOption(1)
    QComboBox *cmbInterval = nullptr;             // never shown
    std::array<QPushButton *, 4> cmdOption{};     // Update, Date/Time Set, Calibration, Default Set
    QTableView *vfgCal = nullptr;                 // calibration grid, never shown
    std::array<QPushButton *, 3> cmdCal{};        // Zero, Span, Exit Calibration
};
