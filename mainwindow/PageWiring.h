#pragma once

#include "settings/OptionPage.h"
#include "settings/SettingsPrompts.h"

class frmMain;

// What the settings pages ask of the main window: the information log, the running sequence, and
// message boxes that go through the main window's boxes (so its tests answer them too).
class PageWiring : public OptionPageHost, public SettingsPrompts
{
  public:
    explicit PageWiring(frmMain &main) : m(main) {}

    void AddInfoLog(const QString &text, const QColor &colour) override;
    bool SequenceRunning() const override;
    QMessageBox::StandardButton Show(QWidget *parent, const Box &box) override;

  private:
    frmMain &m;
};
