// What every sequence shares: the running mark, the progress window's caption, the end of a cancelled
// All Download, and the writers of information-log and serial-log lines.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "download/DownloadHost.h"
#include "download/SequenceMessages.h"
#include "link/uclTnif.h"

#include <QCoreApplication>

namespace
{
constexpr int DownloadCaption = 6056;
} // namespace

DownloadSequences::DownloadSequences(DownloadHost &host, QObject *parent)
    : QObject(parent), m(host), m_unstored([] { return Globals::DatabasePath; })
{
    EndProgram = [] { QCoreApplication::exit(0); };
    m_storeWait.Restart(StoreWaitLimitMs);
}

DownloadSequences::~DownloadSequences() = default;

uclTnif &DownloadSequences::Link()
{
    return m.Link();
}

void DownloadSequences::Info(int messageId, const QColor &colour)
{
    m.AddInfoLog(modMain::LoadMessage(messageId), colour);
}

void DownloadSequences::WriteSerial(const QString &text)
{
    Link().AddLog(text);
}

void DownloadSequences::DatedLine(int messageId, const QStringList &rest)
{
    const DateValue at = Link().Now();
    Link().WriteSerialLog(modMain::LoadMessageList(messageId, QStringList{modMain::MessageArg(at)} + rest), at);
}

SequenceScope DownloadSequences::BeginSequence()
{
    if (!m_running) {
        m_storeWait.Restart(StoreWaitLimitMs);
        m_notStoredLines.clear();
        m_logsReadNotStored = false;
        m_runLines.clear();
        m_storeReasonsSaid.clear();
        m_calibrationNotStored = false;
        m_sequenceDownload.reset();
    }
    return SequenceScope(m_running, m);
}

bool DownloadSequences::SwitchOff()
{
    // The link takes the answer still in the port before it handles the instrument's departure, and
    // judges the power off by that answer alone.
    return Link().BodyPowerOff();
}

void DownloadSequences::OpenProgressWindow()
{
    m.OpenProgress(modMain::LoadMessage(DownloadCaption));
}

void DownloadSequences::EndDownloadSequence()
{
    DatedLine(SequenceMessages::AllDownloadFinished);
    m.MarkTreeDirty();
    m.CloseProgress();
    m.SetBusyState(0);
    m.UnlockDownloadButtons();
}
