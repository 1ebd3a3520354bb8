#pragma once

#include "download/DownloadHost.h"

class frmMain;

// The main window's side of the download sequences and the link's event handlers.
class DownloadLink : public DownloadHost
{
  public:
    explicit DownloadLink(frmMain &main) : m(main) {}

    QWidget &Window() override;
    UserPrompts &Prompts() override;
    uclTnif &Link() override;
    DownloadPage &Page() override;
    OptionPage &Options() override;
    AutoLoadBoxes &AutoLoad() override;
    QToolButton &ToolButton(int index) override;
    QWidget *ShownPage() override;
    void ShowStatusIds() override;
    clsInstrument &ConnectedInstrument() override;
    QString ImageFilePath() const override;
    void AddInfoLog(const QString &text, const QColor &colour) override;
    void MarkTreeDirty() override;
    void ResetTimerTicks() override;
    int TimerTicks() const override;
    bool TimerRunning() const override;
    bool ResetAfterPowerOff(QString *error) override;
    bool ReopenLostPort() override;

  private:
    frmMain &m;
};
