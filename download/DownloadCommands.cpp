// The Download page's commands: All Download, Instruments, log data, Data Clear and Power Off.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "widgets/UserPrompts.h"
#include "download/SequenceMessages.h"
#include "download/DownloadHost.h"
#include "download/InfoLogColour.h"

#include <QToolButton>

#include <cmath>

namespace
{
using namespace SequenceMessages;

constexpr int AllDownloadStart = 5554;
constexpr int ClearQuestion = 5343;
constexpr int ClearTitle = 5344;
constexpr int ClearStart = 5433;
constexpr int ClearNoResponse = 5436;
constexpr int PowerOffQuestion = 5347;
constexpr int PowerOffTitle = 5348;
constexpr int PowerOffStart = 5406;
constexpr int ClockDiffers = 5591;
} // namespace

void DownloadSequences::cmdDown_Click(int index)
{
    const SequenceScope scope = BeginSequence();
    if (!scope.Entered())
        return;
    switch (index) {
    case 0:
        AllDownload();
        break;
    case 1:
        Instruments();
        break;
    case 2:
        LogData();
        break;
    case 3:
        DataClear();
        break;
    case 4:
        PowerOff();
        break;
    case 5:
        // Never shown.
        GetAndSave();
        break;
    default:
        break;
    }
}

void DownloadSequences::AllDownload()
{
    LockDownloadButtons();
    Upload().setBusyState(5);
    OpenProgressWindow();
    DatedLine(AllDownloadStart);

    bool ok = DownloadInstrumentInfo();
    if (Upload().Canceled()) {
        EndDownloadSequence();
        ok = false;
    } else if (ok) {
        ok = DownloadLogData();
        // The window keeps its cancel flag after the log data step has closed it.
        if (Upload().Canceled()) {
            EndDownloadSequence();
            ok = false;
        }
    }
    if (ok) {
        EnableAllDownloadButtons();
        DatedLine(AllDownloadFinished);
        m.MarkTreeDirty();
    } else {
        UnlockDownloadButtons();
    }
    Upload().Unload();
    Upload().setBusyState(0);
    ClockCheck();
}

void DownloadSequences::Instruments()
{
    LockDownloadButtons();
    OpenProgressWindow();
    if (DownloadInstrumentInfo())
        EnableAllDownloadButtons();
    else
        UnlockDownloadButtons();
    Upload().Unload();
    ClockCheck();
}

void DownloadSequences::LogData()
{
    LockDownloadButtons();
    Upload().setBusyState(1);
    OpenProgressWindow();
    DownloadLogData();
    UnlockDownloadButtons();
    Upload().Unload();
    Upload().setBusyState(0);
    ClockCheck();
}

void DownloadSequences::DataClear()
{
    LockDownloadButtons();
    if (!Confirm(ClearQuestion, ClearTitle)) {
        UnlockDownloadButtons();
        return;
    }
    if (!Link().Connected()) {
        Info(ClearNoResponse, InfoLogColour::Failure);
        SerialLine(SerialClearNoResponse);
    } else {
        Info(ClearStart, InfoLogColour::Progress);
        WaitCursor cursor;
        if (Link().BodyDataClear()) {
            Info(ClearComplete, InfoLogColour::Progress);
        } else {
            Info(ClearFailed, InfoLogColour::Failure);
            SerialLine(SerialClearNoResponse);
        }
    }
    UnlockDownloadButtons();
    ClockCheck();
}

void DownloadSequences::PowerOff()
{
    LockDownloadButtons();
    if (!Confirm(PowerOffQuestion, PowerOffTitle)) {
        UnlockDownloadButtons();
        return;
    }
    if (!Link().Connected()) {
        Info(PowerOffNoResponse, InfoLogColour::Failure);
        UnlockDownloadButtons();
        ClockCheck();
        return;
    }
    m.ToolButton(5).setEnabled(false);
    Info(PowerOffStart, InfoLogColour::Progress);
    const bool acknowledged = SwitchOff();
    QString error;
    if (!m.ResetAfterPowerOff(&error))
        WriteSerial(QStringLiteral("<<< Reset after power off stopped: %1 >>>").arg(error));
    // The reset empties the information log: an unanswered power off is reported after it.
    if (!acknowledged)
        Info(PowerOffNoResponse, InfoLogColour::Failure);
    m.ToolButton(4).setEnabled(m.ToolButton(4).property("Tag").toString() == QLatin1String("True"));
    m.ToolButton(5).setEnabled(true);
    ClockCheck();
}

// The instrument's clock as the last instrument read found it: more than a day off is reported.
void DownloadSequences::ClockCheck()
{
    if (std::abs(m.ConnectedInstrument().SysDateOffset().value()) > 1.0)
        Info(ClockDiffers, InfoLogColour::Failure);
}

bool DownloadSequences::Confirm(int textId, int titleId)
{
    return m.Prompts().AskYesNo(&m.Window(), modMain::LoadMessage(titleId), modMain::LoadMessage(textId));
}
