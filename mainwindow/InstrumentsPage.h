#pragma once

#include "grid/PageFrame.h"

#include <array>

class QLabel;

// Page 1: the connected instrument's identity. The tool bar offers no way to it, so it is never
// shown; its controls exist for their captions.
class InstrumentsPage : public PageFrame
{
    Q_OBJECT
  public:
    explicit InstrumentsPage(QWidget *parent = nullptr);

    QGroupBox *fraInst = nullptr;
    std::array<QLabel *, 9> lblInst{}; // 0-2, 6 and 8 captioned
};
