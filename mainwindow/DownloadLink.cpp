#include "mainwindow/DownloadLink.h"

#include "mainwindow/frmMain.h"
#include "widgets/PageFrame.h"

#include <QToolButton>

QWidget &DownloadLink::Window()
{
    return m;
}

UserPrompts &DownloadLink::Prompts()
{
    return m.prompts();
}

uclTnif &DownloadLink::Link()
{
    return m.uclTN5105();
}

DownloadPage &DownloadLink::Page()
{
    return *m.downloadPage();
}

OptionPage &DownloadLink::Options()
{
    return *m.optionPage();
}

AutoLoadBoxes &DownloadLink::AutoLoad()
{
    return m.autoLoadBoxes();
}

QToolButton &DownloadLink::ToolButton(int index)
{
    return *m.cmdInst(index);
}

// The last page frame not hidden; the Download page when every frame is.
QWidget *DownloadLink::ShownPage()
{
    int shown = 0;
    for (int i = 0; i < frmMain::PageCount; ++i) {
        if (!m.fraMenu(i)->isHidden())
            shown = i;
    }
    return m.fraMenu(shown);
}

void DownloadLink::ShowStatusIds()
{
    m.ShowStatusIds();
}

clsInstrument &DownloadLink::ConnectedInstrument()
{
    return m.ConnectedInstrument();
}

QString DownloadLink::ImageFilePath() const
{
    return m.ImageFilePath();
}

void DownloadLink::AddInfoLog(const QString &text, const QColor &colour)
{
    m.AddInfoLog(text, colour);
}

void DownloadLink::MarkTreeDirty()
{
    m.setTreeDirty(true);
}

void DownloadLink::ResetTimerTicks()
{
    m.ResetTimerTicks();
}

int DownloadLink::TimerTicks() const
{
    return m.TimerTicks();
}

bool DownloadLink::TimerRunning() const
{
    return m.tmrInter().isActive();
}

bool DownloadLink::ResetAfterPowerOff(QString *error)
{
    return m.ResetAfterPowerOff(error);
}

bool DownloadLink::ReopenLostPort()
{
    return m.ReopenLostPort();
}
