#pragma once

#include "download/DownloadHost.h"

#include <array>

class DownloadSequences;
class frmMain;

// The main window's side of the download sequences and the link's event handlers: it shows what they
// report on the Download page (lamps, information log, commands), the Option page and the tool bar,
// and keeps the states the download commands' lock gives back.
class DownloadLink : public DownloadHost
{
  public:
    explicit DownloadLink(frmMain &main) : m(main) {}

    // The Download page's buttons start the sequences' commands.
    void Attach(DownloadSequences &sequences);

    uclTnif &Link() override;
    clsInstrument &ConnectedInstrument() override;
    QString ImageFilePath() const override;
    void ResetTimerTicks() override;
    int TimerTicks() const override;
    bool TimerRunning() const override;
    bool ResetAfterPowerOff(QString *error) override;
    bool ReopenLostPort() override;

    bool AskYesNo(const QString &title, const QString &text,
                  QMessageBox::StandardButton defaultButton) override;
    void Tell(const UserPrompts::Box &box) override;

    void AddInfoLog(const QString &text, const QColor &colour) override;
    void ShowLinkState(LinkShown state) override;
    void InstrumentRead() override;
    void MarkTreeDirty() override;

    void SetBusyState(int state) override;
    void OpenProgress(const QString &caption) override;
    void ShowProgressText(const QString &text) override;
    void CloseProgress() override;
    bool ProgressCancelled() const override;

    void SequenceBusy(bool busy) override;
    void LockDownloadButtons() override;
    void UnlockDownloadButtons() override;
    void EnableAllDownloadButtons() override;
    void PowerOffEnded() override;
    void OfferLinkCommands(bool downloadCommands) override;
    void AutomaticModeRuns(bool running) override;

  private:
    // The lamps of the serial port and of the connection.
    void ShowLamps(bool portUsable, bool connected);
    void SetDownloadButtons(bool enabled);
    // The download buttons' kept states off: what the lock gives back no longer applies.
    void ForgetKeptDownloadButtons();

    frmMain &m;
    // The lock's kept states: the Option tool button, then the download buttons 0-5.
    std::array<bool, 7> m_keptByLock{};
    // The download buttons are locked by a running sequence.
    bool m_locked = false;
    // The busy mark's kept states: the Exit tool button and the local image import.
    std::array<bool, 2> m_keptWhileBusy{};
};
