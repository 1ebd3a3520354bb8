#pragma once

#include "widgets/PageFrame.h"

#include <array>

class Lamp;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// Page 0: the link's state, the information log, the identity of the connected instrument, the
// automatic-mode boxes and the download commands.
class DownloadPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit DownloadPage(QWidget *parent = nullptr);

    void FitToCaptions(FormGeometry &geometry,
                       const std::function<double(const QString &)> &captionWidth) override;

    std::array<QGroupBox *, 4> fraDown{};  // 0 status, 1 automatic mode, 2 commands, 3 instrument
    std::array<Lamp *, 4> shpStatus{};     // Serial Port, Connect, Cal.Unit, Cal.Gas
    std::array<QLabel *, 12> lblStatus{};  // 0-4, 8, 9, 11 captions; 5-7 identity values
    QLabel *lblTitle0 = nullptr;           // heading of the information log
    QTextEdit *rtbLog = nullptr;           // the information log
    QFrame *fraDown3Ceneter = nullptr;     // identity rows, centred in fraDown(3)
    QWidget *picOptionToQuorlex = nullptr; // the suffix box, never shown
    QLineEdit *txtSuffix = nullptr;
    std::array<QCheckBox *, 3> chkAutoLoad{};
    std::array<QPushButton *, 6> cmdDown{};
    QPushButton *cmdInportDat = nullptr; // local image import, debug mode only
};
