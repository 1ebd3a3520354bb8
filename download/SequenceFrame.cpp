// What every sequence shares: the progress window, the button lock of the Download page, the
// running mark, and the writers of information-log and serial-log lines.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "download/AutoLoadBoxes.h"
#include "download/DownloadHost.h"
#include "download/DownloadPage.h"
#include "download/InfoLogColour.h"
#include "download/SequenceMessages.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

namespace
{
constexpr int DownloadCaption = 6056;

const char *const TagProperty = "Tag";

void KeepAndDisable(QWidget *button)
{
    button->setProperty(TagProperty, button->isEnabled() ? QStringLiteral("True") : QStringLiteral("False"));
    button->setEnabled(false);
}

void GiveBack(QWidget *button)
{
    button->setEnabled(button->property(TagProperty).toString() == QLatin1String("True"));
}
} // namespace

DownloadSequences::DownloadSequences(DownloadHost &host) : QObject(&host.Window()), m(host)
{
    EndProgram = [] { QCoreApplication::exit(0); };
    DownloadPage *page = &m.Page();
    for (int i = 0; i < int(page->cmdDown.size()); ++i)
        connect(page->cmdDown[i], &QPushButton::clicked, this, [this, i] { cmdDown_Click(i); });
    connect(page->cmdInportDat, &QPushButton::clicked, this, [this] { cmdInportDat_Click(); });
}

DownloadSequences::~DownloadSequences() = default;

uclTnif &DownloadSequences::Link()
{
    return m.Link();
}

frmUpload &DownloadSequences::Upload()
{
    if (!m_upload)
        m_upload = new frmUpload(&m.Link(), &m.Window());
    return *m_upload;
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
    return SequenceScope(m_running, {&m.ToolButton(5), m.Page().cmdInportDat});
}

bool DownloadSequences::SwitchOff()
{
    // The link takes the answer still in the port before it handles the instrument's departure, and
    // judges the power off by that answer alone.
    return Link().BodyPowerOff();
}

void DownloadSequences::OpenProgressWindow()
{
    Upload().setCaption(modMain::LoadMessage(DownloadCaption));
    Upload().ShowModeless();
}

void DownloadSequences::LockDownloadButtons()
{
    KeepAndDisable(&m.ToolButton(4));
    for (QPushButton *button : m.Page().cmdDown)
        KeepAndDisable(button);
    m.AutoLoad().DisableAll();
}

void DownloadSequences::UnlockDownloadButtons()
{
    GiveBack(&m.ToolButton(4));
    for (QPushButton *button : m.Page().cmdDown)
        GiveBack(button);
    m.AutoLoad().EnableAfterSequence();
}

void DownloadSequences::EnableAllDownloadButtons()
{
    m.ToolButton(4).setEnabled(true);
    for (QPushButton *button : m.Page().cmdDown)
        button->setEnabled(true);
    m.AutoLoad().EnableAfterSequence();
}

void DownloadSequences::EndDownloadSequence()
{
    DatedLine(SequenceMessages::AllDownloadFinished);
    m.MarkTreeDirty();
    Upload().Unload();
    Upload().setBusyState(0);
    UnlockDownloadButtons();
}
