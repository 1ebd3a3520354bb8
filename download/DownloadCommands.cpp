// The Download page's commands: All Download, Instruments, log data, Data Clear and Power Off.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "download/DownloadHost.h"
#include "download/SequenceMessages.h"
#include "link/uclTnif.h"
#include "widgets/InfoLogColour.h"
#include "widgets/WaitCursor.h"

#include <QDir>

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
// The clear question after a log data download that was not stored whole, and when whether one was
// cannot be told.
constexpr int ClearUnstoredQuestion = 9572;
constexpr int ClearInDoubtQuestion = 9890;
// The clear question while a record lists a download of an instrument never identified.
constexpr int ClearUnidentifiedQuestion = 9950;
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
    m.LockDownloadButtons();
    m.SetBusyState(5);
    OpenProgressWindow();
    DatedLine(AllDownloadStart);

    bool ok = DownloadInstrumentInfo();
    if (m.ProgressCancelled()) {
        EndDownloadSequence();
        ok = false;
    } else if (ok) {
        ok = DownloadLogData();
        // The window keeps its cancel flag after the log data step has closed it.
        if (m.ProgressCancelled()) {
            EndDownloadSequence();
            ok = false;
        }
    }
    if (ok) {
        DatedLine(AllDownloadFinished);
        m.MarkTreeDirty();
    }
    // The commands follow the link as it is now: an instrument that went meanwhile is read anew first.
    if (ok && InstrumentReadOnThisConnection())
        m.EnableAllDownloadButtons();
    else
        m.UnlockDownloadButtons();
    m.CloseProgress();
    m.SetBusyState(0);
    ClockCheck();
}

void DownloadSequences::Instruments()
{
    m.LockDownloadButtons();
    OpenProgressWindow();
    if (DownloadInstrumentInfo() && InstrumentReadOnThisConnection())
        m.EnableAllDownloadButtons();
    else
        m.UnlockDownloadButtons();
    m.CloseProgress();
    ClockCheck();
}

void DownloadSequences::LogData()
{
    m.LockDownloadButtons();
    m.SetBusyState(1);
    OpenProgressWindow();
    DownloadLogData();
    m.UnlockDownloadButtons();
    m.CloseProgress();
    m.SetBusyState(0);
    ClockCheck();
}

void DownloadSequences::DataClear()
{
    m.LockDownloadButtons();
    // A clear the gate would refuse whatever the user answers is refused before the question: an instrument
    // not read on this connection, a logger no download on this connection read (or one cleared since), an
    // image that is not the download's any more. Without a connection the question comes first, and then
    // that nothing answers.
    const bool connected = Link().Connected();
    if (const std::optional<ClearGate::Result> certain = CertainClearOutcome(); connected && certain) {
        if (certain->outcome == ClearGate::Outcome::NothingToClear)
            SayNothingToClear(certain->said);
        else
            RefuseClear(certain->said);
        m.UnlockDownloadButtons();
        ClockCheck();
        return;
    }
    const bool asked = connected ? AskClear(*m_readSerialNo) : Confirm(ClearQuestion, ClearTitle);
    if (!asked) {
        m.UnlockDownloadButtons();
        return;
    }
    if (!Link().Connected()) {
        Info(ClearNoResponse, InfoLogColour::Failure);
        SerialLine(SerialClearNoResponse);
    } else {
        Info(ClearStart, InfoLogColour::Progress);
        WaitCursor cursor;
        const ClearGate::Result cleared = ClearLogger(ClearGate::Follows::Nothing);
        switch (cleared.outcome) {
        case ClearGate::Outcome::Cleared:
            Info(ClearComplete, InfoLogColour::Progress);
            break;
        case ClearGate::Outcome::Failed:
            Info(ClearFailed, InfoLogColour::Failure);
            SayEraseEndInSerialLog();
            SayEraseUnconfirmed(cleared);
            break;
        case ClearGate::Outcome::Refused:
        case ClearGate::Outcome::Unconfirmed:
        case ClearGate::Outcome::NothingToClear:
            break; // the gate said why: nothing was sent
        }
    }
    m.UnlockDownloadButtons();
    ClockCheck();
}

// The serial log's line of an erase whose end was not seen, as its waiting ended: no answer, a Cancel, or given up
// while the instrument still answered that it was running.
void DownloadSequences::SayEraseEndInSerialLog()
{
    switch (Link().LastEraseEnd()) {
    case uclTnif::EraseEnd::StillRunning:
        SerialLine(SerialClearStillRunning);
        break;
    case uclTnif::EraseEnd::Cancelled:
        SerialLine(SerialClearWaitCancelled);
        break;
    case uclTnif::EraseEnd::Unanswered:
    case uclTnif::EraseEnd::Confirmed:
        SerialLine(SerialClearNoResponse);
        break;
    }
}

void DownloadSequences::PowerOff()
{
    m.LockDownloadButtons();
    if (!Confirm(PowerOffQuestion, PowerOffTitle)) {
        m.UnlockDownloadButtons();
        return;
    }
    if (!Link().Connected()) {
        Info(PowerOffNoResponse, InfoLogColour::Failure);
        m.UnlockDownloadButtons();
        ClockCheck();
        return;
    }
    Info(PowerOffStart, InfoLogColour::Progress);
    const bool acknowledged = SwitchOff();
    QString error;
    if (!m.ResetAfterPowerOff(&error))
        WriteSerial(QStringLiteral("<<< Reset after power off stopped: %1 >>>").arg(error));
    // The reset empties the information log: an unanswered power off is reported after it.
    if (!acknowledged)
        Info(PowerOffNoResponse, InfoLogColour::Failure);
    m.PowerOffEnded();
    ClockCheck();
}

// The instrument's clock as the last instrument read found it: more than a day off is reported.
void DownloadSequences::ClockCheck()
{
    if (std::abs(m.ConnectedInstrument().SysDateOffset().value()) > 1.0)
        Info(ClockDiffers, InfoLogColour::Failure);
}

std::optional<ClearGate::Result> DownloadSequences::CertainClearOutcome() const
{
    const ClearGate::Known known = GateKnows();
    QString refusal = ClearGate::Refusal(ClearGate::Follows::Nothing, known);
    if (!refusal.isEmpty())
        return ClearGate::Result{ClearGate::Outcome::Refused, refusal};
    const std::optional<QByteArray> image = ClearGate::CheckedImage(*known.memoryRead, &refusal);
    if (!image)
        return ClearGate::Result{ClearGate::Outcome::Refused, refusal};
    if (known.memoryRead->untold)
        return ClearGate::NothingTold(*known.memoryRead, *image);
    return std::nullopt;
}

bool DownloadSequences::Confirm(int textId, int titleId)
{
    return m.AskYesNo(modMain::LoadMessage(titleId), modMain::LoadMessage(textId), QMessageBox::Yes);
}

bool DownloadSequences::AskClear(const QString &serialNo)
{
    using Kind = UnstoredDownloads::Knowledge::Kind;
    const UnstoredDownloads::Knowledge known = m_unstored.BeforeClear(serialNo);
    const QString ordinary = modMain::LoadMessage(ClearQuestion);
    QString question = ordinary;
    const QString path = QDir::toNativeSeparators(known.path);
    switch (known.kind) {
    case Kind::NothingKept:
        break;
    case Kind::NotStored:
        question = modMain::LoadMessage(ClearUnstoredQuestion, ordinary);
        break;
    case Kind::InDoubt:
        question = modMain::LoadMessage(ClearInDoubtQuestion, path, known.reason, ordinary);
        WriteSerial(QStringLiteral("<<< Downloads not stored cannot be told: %1: %2 >>>")
                        .arg(known.path, known.reason));
        break;
    case Kind::Unidentified:
        // A line an earlier version wrote: named, with what ends it.
        question = modMain::LoadMessage(ClearUnidentifiedQuestion, path, known.line, ordinary);
        break;
    }
    // A Return out of habit must not let the only copy of logs go.
    const QMessageBox::StandardButton byDefault =
        known.kind == Kind::NothingKept ? QMessageBox::Yes : QMessageBox::No;
    return m.AskYesNo(modMain::LoadMessage(ClearTitle), question, byDefault);
}
