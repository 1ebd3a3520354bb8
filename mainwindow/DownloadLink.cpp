/*
 * Stands between the download sequences and the main window `m`: it forwards link, timer, prompt
 * and progress calls to the window, and turns reported link states into lamps and button states.
 * While a sequence runs, LockDownloadButtons saves the Option tool and download buttons into
 * `m_keptByLock` and disables them, and UnlockDownloadButtons puts the saved states back. Between
 * the two, OfferLinkCommands and ForgetKeptDownloadButtons change only the saved states, so the
 * buttons change when the lock ends. SequenceBusy keeps its own saved states for the Exit tool and
 * the image import, so calls with true and false must come in pairs.
 */
#include "mainwindow/DownloadLink.h"

#include "download/AutoLoadBoxes.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/Lamp.h"
#include "link/frmUpload.h"
#include "mainwindow/frmMain.h"
#include "settings/OptionPage.h"
#include "widgets/PageFrame.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace
{
// Tool buttons along the window's edge.
constexpr int OptionTool = 4;
constexpr int ExitTool = 5;
} // namespace

void DownloadLink::Attach(DownloadSequences &sequences)
{
    DownloadPage *page = m.downloadPage();
    // Each button's lambda captures its own index. Using `sequences` as the context object drops
    // the connection when the sequences object is destroyed.
    for (int i = 0; i < int(page->cmdDown.size()); ++i)
        QObject::connect(page->cmdDown[i], &QPushButton::clicked, &sequences,
                         [&sequences, i] { sequences.cmdDown_Click(i); });
    QObject::connect(page->cmdInportDat, &QPushButton::clicked, &sequences,
                     [&sequences] { sequences.cmdInportDat_Click(); });
}

uclTnif &DownloadLink::Link()
{
    return m.uclTN5105();
}

clsInstrument &DownloadLink::ConnectedInstrument()
{
    return m.ConnectedInstrument();
}

QString DownloadLink::ImageFilePath() const
{
    return m.ImageFilePath();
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

// ---- Questions --------------------------------------------------------------------------------------

bool DownloadLink::AskYesNo(const QString &title, const QString &text,
                            QMessageBox::StandardButton defaultButton)
{
    return m.prompts().AskYesNo(&m, title, text, defaultButton);
}

void DownloadLink::Tell(const UserPrompts::Box &box)
{
    m.prompts().ShowBox(&m, box);
}

// ---- What happened ----------------------------------------------------------------------------------

void DownloadLink::AddInfoLog(const QString &text, const QColor &colour)
{
    m.AddInfoLog(text, colour);
}

void DownloadLink::ShowLamps(bool portUsable, bool connected)
{
    DownloadPage *page = m.downloadPage();
    // An unusable port lights the port lamp as an error, but a missing connection only turns the
    // connection lamp off.
    SetLamp(page->shpStatus[0], portUsable ? LampColour::Lit : LampColour::Error);
    SetLamp(page->shpStatus[1], connected ? LampColour::Lit : LampColour::Off);
}

void DownloadLink::SetDownloadButtons(bool enabled)
{
    for (QPushButton *button : m.downloadPage()->cmdDown)
        button->setEnabled(enabled);
}

void DownloadLink::ShowLinkState(LinkShown state)
{
    DownloadPage *page = m.downloadPage();
    switch (state) {
    // Only the port lamp changes here; the connection lamp keeps whatever it showed before.
    case LinkShown::PortOpen:
        SetLamp(page->shpStatus[0], LampColour::Lit);
        break;
    case LinkShown::Connected:
        ShowLamps(true, true);
        break;
    case LinkShown::Disconnected:
        ShowLamps(true, false);
        // Nothing a running sequence kept is given back for an instrument that went.
        ForgetKeptDownloadButtons();
        SetDownloadButtons(false);
        m.optionPage()->InstrumentGone();
        for (QWidget *w : std::initializer_list<QWidget *>{page->shpStatus[2], page->shpStatus[3],
                                                           page->lblStatus[8], page->lblStatus[9]})
            w->hide();
        break;
    case LinkShown::PortError:
        ShowLamps(false, false);
        break;
    case LinkShown::PortLost:
        ShowLamps(false, false);
        // A sequence that runs gives back the states it kept when it ends: they are off as well.
        ForgetKeptDownloadButtons();
        SetDownloadButtons(false);
        m.optionPage()->WithdrawLinkCommands();
        break;
    }
}

void DownloadLink::InstrumentRead()
{
    m.ShowStatusIds();
    m.RefreshInstrumentPages();
    // The last page frame not hidden; the Download page when every frame is.
    int shown = 0;
    // The last visible frame wins. For example, with frames 2 and 5 visible, `shown` ends as 5.
    for (int i = 0; i < frmMain::PageCount; ++i) {
        if (!m.fraMenu(i)->isHidden())
            shown = i;
    }
    m.fraMenu(shown)->repaint();
}

void DownloadLink::MarkTreeDirty()
{
    m.setTreeDirty(true);
}

// ---- The progress window ----------------------------------------------------------------------------

void DownloadLink::SetBusyState(int state)
{
    m.progressWindow().setBusyState(state);
}

void DownloadLink::OpenProgress(const QString &caption)
{
    frmUpload &window = m.progressWindow();
    // An empty caption keeps the caption the window already has.
    if (!caption.isEmpty())
        window.setCaption(caption);
    window.ShowModeless();
}

void DownloadLink::ShowProgressText(const QString &text)
{
    m.progressWindow().setLabelText(text);
}

void DownloadLink::CloseProgress()
{
    m.progressWindow().Unload();
}

bool DownloadLink::ProgressCancelled() const
{
    return m.progressWindow().Canceled();
}

// ---- Which commands the window offers ---------------------------------------------------------------

void DownloadLink::SequenceBusy(bool busy)
{
    // The Exit button, which the close request checks, and the local image import.
    QWidget *held[2] = {m.cmdInst(ExitTool), m.downloadPage()->cmdInportDat};
    // With busy true, each state is saved and then the control is disabled; with busy false, the
    // saved state is restored. A false call without an earlier true restores the initial false
    // values, which disables both controls.
    for (size_t i = 0; i < m_keptWhileBusy.size(); ++i) {
        if (busy) {
            m_keptWhileBusy[i] = held[i]->isEnabled();
            held[i]->setEnabled(false);
        } else {
            held[i]->setEnabled(m_keptWhileBusy[i]);
        }
    }
}

void DownloadLink::ForgetKeptDownloadButtons()
{
    // The loop starts at 1, so the Option tool's saved state in slot 0 survives. Only the download
    // buttons stay off when the lock ends.
    for (size_t i = 1; i < m_keptByLock.size(); ++i)
        m_keptByLock[i] = false;
}

void DownloadLink::LockDownloadButtons()
{
    // The flag is set first, so OfferLinkCommands during the lock writes to the saved states
    // instead of the buttons.
    m_locked = true;
    QToolButton *option = m.cmdInst(OptionTool);
    m_keptByLock[0] = option->isEnabled();
    option->setEnabled(false);
    const auto &buttons = m.downloadPage()->cmdDown;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Slot i + 1 holds the state of `cmdDown[i]`; slot 0 is the Option tool's.
        m_keptByLock[i + 1] = buttons[i]->isEnabled();
        buttons[i]->setEnabled(false);
    }
    m.autoLoadBoxes().DisableAll();
}

void DownloadLink::UnlockDownloadButtons()
{
    m_locked = false;
    // Restores the states as they are now, including any that OfferLinkCommands set or
    // ForgetKeptDownloadButtons cleared during the lock.
    m.cmdInst(OptionTool)->setEnabled(m_keptByLock[0]);
    const auto &buttons = m.downloadPage()->cmdDown;
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(m_keptByLock[i + 1]);
    m.autoLoadBoxes().EnableAfterSequence();
}

void DownloadLink::EnableAllDownloadButtons()
{
    m_locked = false;
    // Unlike UnlockDownloadButtons, this ignores the saved states and enables every download
    // button and the Option tool.
    m.cmdInst(OptionTool)->setEnabled(true);
    SetDownloadButtons(true);
    m.autoLoadBoxes().EnableAfterSequence();
}

void DownloadLink::PowerOffEnded()
{
    // The power off leaves the download buttons as the reset set them.
    m_locked = false;
    // Only slot 0 is used here; the saved download-button states are left as they are.
    m.cmdInst(OptionTool)->setEnabled(m_keptByLock[0]);
}

void DownloadLink::OfferLinkCommands(bool downloadCommands)
{
    if (downloadCommands) {
        // Data Clear waits for a successful instrument read. An instrument that connects while a
        // sequence runs (switched off and on meanwhile) is offered them when the sequence ends.
        for (int i : {0, 1, 2, 4}) {
            // While locked, the saved state is set so the unlock enables the button. For example,
            // i = 2 sets `m_keptByLock[3]`.
            if (m_locked)
                m_keptByLock[size_t(i) + 1] = true;
            else
                m.downloadPage()->cmdDown[size_t(i)]->setEnabled(true);
        }
    }
    // The Option page's commands are offered whether or not the download commands are.
    m.optionPage()->OfferLinkCommands();
}

void DownloadLink::AutomaticModeRuns(bool running)
{
    // When automatic mode ends, only the auto-load boxes come back. The Option page's link
    // commands stay withdrawn until OfferLinkCommands offers them again.
    if (running) {
        m.autoLoadBoxes().DisableAll();
        m.optionPage()->WithdrawLinkCommands();
    } else {
        m.autoLoadBoxes().EnableAfterSequence();
    }
}
