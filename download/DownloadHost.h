#pragma once

#include <QColor>
#include <QString>

class AutoLoadBoxes;
class DownloadPage;
class OptionPage;
class QToolButton;
class QWidget;
class UserPrompts;
class clsInstrument;
class uclTnif;

// What the download sequences and the link's event handlers need of the window that holds them: the
// link, the Download and Option pages, the tool buttons, the information log, and the few parts of the
// window's state a sequence reads or changes. The main window implements it.
class DownloadHost
{
  public:
    virtual ~DownloadHost() = default;

    // The window the sequences' objects and the progress window belong to.
    virtual QWidget &Window() = 0;
    // How the sequences and the handlers ask the user.
    virtual UserPrompts &Prompts() = 0;
    virtual uclTnif &Link() = 0;
    virtual DownloadPage &Page() = 0;
    virtual OptionPage &Options() = 0;
    virtual AutoLoadBoxes &AutoLoad() = 0;
    // The tool button `index` along the window's edge (4 the Option page's, 5 the exit).
    virtual QToolButton &ToolButton(int index) = 0;
    // The page shown now; nullptr when none is.
    virtual QWidget *ShownPage() = 0;
    virtual void ShowStatusIds() = 0;

    // The record of the connected instrument.
    virtual clsInstrument &ConnectedInstrument() = 0;
    // The memory image file a download writes.
    virtual QString ImageFilePath() const = 0;
    // One coloured line at the end of the information log.
    virtual void AddInfoLog(const QString &text, const QColor &colour) = 0;
    // Logs were stored: the Data page reads its tree again when shown next.
    virtual void MarkTreeDirty() = 0;

    // The main timer: its ticks since the last reset, and whether it runs.
    virtual void ResetTimerTicks() = 0;
    virtual int TimerTicks() const = 0;
    virtual bool TimerRunning() const = 0;

    // After a successful power off: settings saved and read again, port reopened. False, with the
    // reason, when the save failed.
    virtual bool ResetAfterPowerOff(QString *error) = 0;
    // Looks for the adapter's port after it went away; true when it is open again.
    virtual bool ReopenLostPort() = 0;
};
