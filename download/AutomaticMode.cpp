// The automatic mode: every instrument that connects is read, downloaded, optionally cleared and
// switched off without a click; the program may end itself after a run in which all went well.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadHost.h"
#include "download/SequenceMessages.h"
#include "link/uclTnif.h"
#include "widgets/InfoLogColour.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace
{
using namespace SequenceMessages;

constexpr int AutoStart = 5401;
constexpr int SerialAutoStart = 5501;
constexpr int SerialClearFinished = 5557;
constexpr int AutoComplete = 5410;
constexpr int AutoFailed = 5411;
constexpr int SerialAutoComplete = 5510;
constexpr int SerialAutoFailed = 5511;
constexpr int NotEndedWhileHeldInMemory = 9982;

// Ticks of the main timer before the logger clear and before the power off.
constexpr int PauseTicks = 20;
} // namespace

void DownloadSequences::RunAutomaticMode()
{
    bool endProgram = false;
    {
        const SequenceScope scope = BeginSequence();
        if (!scope.Entered())
            return;
        const std::array<bool, 3> &mode = Globals::Settings.AutoLoadMode;
        // The connection handler offers the link commands again when the run is over.
        m.AutomaticModeRuns(true);
        m.SetBusyState(6);
        m.OpenProgress();
        Info(AutoStart, InfoLogColour::AutoStart);
        DatedLine(SerialAutoStart);

        bool ok = DownloadInstrumentInfo();
        if (m.ProgressCancelled())
            ok = false;
        if (ok)
            ok = DownloadLogData(mode[1]);
        if (m.ProgressCancelled() || Link().Status() == LinkStatus::Failed)
            ok = false;
        // Only a memory that was downloaded and stored whole is cleared.
        if (ok && mode[1])
            ok = AutomaticClear();
        if (m.ProgressCancelled())
            ok = false;
        if (!AutomaticPowerOff())
            ok = false;
        // The logs may all be stored and the logger cleared: the store still lacks the calibration.
        if (m_calibrationNotStored)
            ok = false;
        // The power off emptied the page: what was not stored, and why, stays on it.
        RepeatLinesAfterPowerOff(mode[1]);

        if (ok) {
            Info(AutoComplete, InfoLogColour::AutoResult);
            DatedLine(SerialAutoComplete);
        } else {
            Info(AutoFailed, InfoLogColour::Failure);
            DatedLine(SerialAutoFailed);
        }
        m.MarkTreeDirty();
        m.AutomaticModeRuns(false);
        m.CloseProgress();
        m.SetBusyState(0);
        endProgram = ok && mode[2];
        // The program does not end itself while a logger's only copy is remembered by it alone.
        if (endProgram) {
            const QStringList kept = MarksOnlyInMemory();
            for (const QString &serialNo : kept) {
                const QString text = modMain::LoadMessage(NotEndedWhileHeldInMemory, serialNo);
                m.AddInfoLog(text, InfoLogColour::Failure);
                WriteSerial(QStringLiteral("<<< %1 >>>").arg(text));
            }
            endProgram = kept.isEmpty();
        }
    }
    if (endProgram)
        EndProgram();
}

// About two seconds of the main timer. It ends early when the timer has been stopped (the user
// confirmed the end of the program) and in any case after PauseLimitMs.
void DownloadSequences::AutomaticPause(const std::function<void()> &meanwhile)
{
    m.ResetTimerTicks();
    QElapsedTimer clock;
    clock.start();
    if (meanwhile)
        meanwhile();
    QTimer wake;
    wake.start(50);
    while (m.TimerTicks() < PauseTicks && m.TimerRunning() && clock.elapsed() < PauseLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Through the gate right after the download, whose pause came before its proof: the instrument may have been
// switched off, or another connected, while the window's events ran.
bool DownloadSequences::AutomaticClear()
{
    const ClearGate::Result cleared = ClearLogger(ClearGate::Follows::Download);
    switch (cleared.outcome) {
    case ClearGate::Outcome::Cleared:
        Info(ClearComplete, InfoLogColour::Progress);
        SerialLine(SerialClearFinished);
        return true;
    case ClearGate::Outcome::Failed:
        Info(ClearFailed, InfoLogColour::Failure);
        SerialLine(SerialClearFailed);
        SayEraseUnconfirmed(cleared);
        return false;
    case ClearGate::Outcome::NothingToClear:
        return true; // said as it is: the logger reads erased, and the run goes on as after a clear
    case ClearGate::Outcome::Refused:
    case ClearGate::Outcome::Unconfirmed:
        return false; // the gate said why
    }
    return false;
}

// Switches the instrument off and readies the window for the next one. False when the instrument
// did not acknowledge the power off.
bool DownloadSequences::AutomaticPowerOff()
{
    AutomaticPause();
    const bool acknowledged = SwitchOff();
    QString error;
    if (!m.ResetAfterPowerOff(&error))
        WriteSerial(QStringLiteral("<<< Reset after power off stopped: %1 >>>").arg(error));
    // The reset empties the information log: an unanswered power off is reported after it.
    if (!acknowledged)
        Info(PowerOffNoResponse, InfoLogColour::Failure);
    return acknowledged;
}
