// What every sequence shares: the progress window, the button lock of the Download page, the
// running mark, and the writers of information-log and serial-log lines.

#include "download/DownloadSequences.h"

#include "core/Globals.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "download/AutoLoadBoxes.h"
#include "download/DownloadPage.h"
#include "mainwindow/frmMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

namespace
{
constexpr int DownloadCaption = 6056;
constexpr int AllDownloadFinished = 5555;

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

DownloadSequences::DownloadSequences(frmMain &main) : QObject(&main), m(main)
{
    EndProgram = [] { QCoreApplication::exit(0); };
    DownloadPage *page = m.downloadPage();
    for (int i = 0; i < int(page->cmdDown.size()); ++i)
        connect(page->cmdDown[i], &QPushButton::clicked, this, [this, i] { cmdDown_Click(i); });
    connect(page->cmdInportDat, &QPushButton::clicked, this, [this] { cmdInportDat_Click(); });
}

DownloadSequences::~DownloadSequences() = default;

uclTnif &DownloadSequences::Link()
{
    return m.uclTN5105();
}

frmUpload &DownloadSequences::Upload()
{
    if (!m_upload)
        m_upload = new frmUpload(&m.uclTN5105(), &m);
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

SequenceScope DownloadSequences::BeginSequence()
{
    return SequenceScope(m_running, {m.cmdInst(5), m.downloadPage()->cmdInportDat});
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
    KeepAndDisable(m.cmdInst(4));
    for (QPushButton *button : m.downloadPage()->cmdDown)
        KeepAndDisable(button);
    m.autoLoadBoxes().DisableAll();
}

void DownloadSequences::UnlockDownloadButtons()
{
    GiveBack(m.cmdInst(4));
    for (QPushButton *button : m.downloadPage()->cmdDown)
        GiveBack(button);
    m.autoLoadBoxes().EnableAfterSequence();
}

void DownloadSequences::EnableAllDownloadButtons()
{
    m.cmdInst(4)->setEnabled(true);
    for (QPushButton *button : m.downloadPage()->cmdDown)
        button->setEnabled(true);
    m.autoLoadBoxes().EnableAfterSequence();
}

void DownloadSequences::EndDownloadSequence()
{
    SerialLine(AllDownloadFinished, DateValue::now());
    m.TreeDirty = true;
    Upload().Unload();
    Globals::BusyState = 0;
    UnlockDownloadButtons();
}
