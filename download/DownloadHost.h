#pragma once

#include "widgets/UserPrompts.h"

#include <QColor>
#include <QString>

class clsInstrument;
class uclTnif;

// The link's state as the handlers of its events report it; the window decides what its lamps and
// commands show for each.
enum class LinkShown {
    PortOpen,     // the serial port is open (again)
    Connected,    // an instrument connected
    Disconnected, // the instrument went away; the port stays open
    PortError,    // the port cannot be used
    PortLost,     // the port went away; the window looks for it again
};

// What the download sequences and the link's event handlers need of the window that holds them. They
// hand it what happened (information line, link state, progress, busy, which commands are offered)
// and the window decides which of its widgets follow; they never see a widget. The main window
// implements it.
class DownloadHost
{
  public:
    virtual ~DownloadHost() = default;

    // ---- What the sequences work with -------------------------------------------------------------
    virtual uclTnif &Link() = 0;
    // The record of the connected instrument.
    virtual clsInstrument &ConnectedInstrument() = 0;
    // The memory image file a download writes.
    virtual QString ImageFilePath() const = 0;
    // The main timer: its ticks since the last reset, and whether it runs.
    virtual void ResetTimerTicks() = 0;
    virtual int TimerTicks() const = 0;
    virtual bool TimerRunning() const = 0;
    // After a successful power off: settings saved and read again, port reopened. False, with the
    // reason, when the save failed.
    virtual bool ResetAfterPowerOff(QString *error) = 0;
    // Looks for the adapter's port after it went away; true when it is open again.
    virtual bool ReopenLostPort() = 0;

    // ---- Questions, asked over the window ---------------------------------------------------------
    // A question with Yes and No; true on Yes. Return answers `defaultButton`.
    virtual bool AskYesNo(const QString &title, const QString &text,
                          QMessageBox::StandardButton defaultButton) = 0;
    virtual void Tell(const UserPrompts::Box &box) = 0;

    // ---- What happened ----------------------------------------------------------------------------
    // One coloured line at the end of the information log.
    virtual void AddInfoLog(const QString &text, const QColor &colour) = 0;
    virtual void ShowLinkState(LinkShown state) = 0;
    // The connected instrument was read: its identity and the pages that show it follow.
    virtual void InstrumentRead() = 0;
    // Logs were stored: the Data page reads its tree again when shown next.
    virtual void MarkTreeDirty() = 0;

    // ---- The progress window ----------------------------------------------------------------------
    // The job the progress window shows when it opens next (`BusyState`: 0 none, 1 memory download,
    // 5 All Download, 6 automatic mode); a job sets it before it opens the window and 0 at its end.
    virtual void SetBusyState(int state) = 0;
    // Opens the window without waiting, with `caption` or, when empty, its job's own.
    virtual void OpenProgress(const QString &caption = {}) = 0;
    // Its line of text; the window is made ready (hidden) when no job shows it.
    virtual void ShowProgressText(const QString &text) = 0;
    virtual void CloseProgress() = 0;
    // The user pressed its Cancel since it opened last (kept after it closed).
    virtual bool ProgressCancelled() const = 0;

    // ---- Which commands the window offers ---------------------------------------------------------
    // A sequence runs: nothing may close the window or start another sequence until it ends.
    virtual void SequenceBusy(bool busy) = 0;
    // A download command starts: the download commands wait with their states kept; it ends and gives
    // them back, or, after a good read of the instrument, offers every one.
    virtual void LockDownloadButtons() = 0;
    virtual void UnlockDownloadButtons() = 0;
    virtual void EnableAllDownloadButtons() = 0;
    // The power off ended: the Option tool button as the lock found it (the download commands wait
    // for the next connection).
    virtual void PowerOffEnded() = 0;
    // An instrument connected and, unless the automatic mode ran, may be commanded from the Download
    // page; the Option page's link commands are offered either way.
    virtual void OfferLinkCommands(bool downloadCommands) = 0;
    // The automatic mode runs: the link commands and the automatic-mode boxes wait until it ends.
    virtual void AutomaticModeRuns(bool running) = 0;
};
