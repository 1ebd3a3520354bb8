#include "download/LinkEventHandlers.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/modGasCommon.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/Lamp.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "widgets/UserPrompts.h"

#include <QDir>
#include "settings/OptionPage.h"
#include "download/DownloadHost.h"
#include "download/InfoLogColour.h"

#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int RetryLine = 5412;
constexpr int ConnectionLine = 5432;
constexpr int PortError = 5371;
constexpr int PortErrorTitle = 5372;
// Windows Sockets numbers of the infrared link: connection timed out, address in use.
constexpr qint16 SocketTimedOut = 10060;
constexpr qint16 AddressInUse = 10048;
constexpr int PortGone = 9200;
constexpr int PortBack = 9201;
constexpr int SerialLogUnwritable = 9673;
} // namespace

LinkEventHandlers::LinkEventHandlers(DownloadHost &host, DownloadSequences &sequences)
    : QObject(&host.Window()), m(host), m_sequences(sequences)
{
    uclTnif *link = &m.Link();
    // Direct: the link goes on only when a handler has returned.
    const auto direct = Qt::DirectConnection;
    connect(link, &uclTnif::OnConnect, this, &LinkEventHandlers::OnConnect, direct);
    connect(link, &uclTnif::Densty, this, &LinkEventHandlers::Densty, direct);
    connect(link, &uclTnif::ConnectRetry, this, &LinkEventHandlers::ConnectRetry, direct);
    connect(link, &uclTnif::InstMessage, this, &LinkEventHandlers::InstMessage, direct);
    connect(link, &uclTnif::InterMessage, this, &LinkEventHandlers::InterMessage, direct);
    connect(link, &uclTnif::AlarmMessage, this, &LinkEventHandlers::AlarmMessage, direct);
    connect(link, &uclTnif::DumpMessage, this, &LinkEventHandlers::DumpMessage, direct);
    connect(link, &uclTnif::OnDisconnect, this, &LinkEventHandlers::OnDisconnect, direct);
    connect(link, &uclTnif::IrDAError, this, &LinkEventHandlers::IrDAError, direct);
    connect(link, &uclTnif::PortLost, this, &LinkEventHandlers::PortLost, direct);
    connect(link, &uclTnif::LookForPort, this, &LinkEventHandlers::LookForPort, direct);
    connect(link, &uclTnif::SerialLogFailed, this, [this](const QString &path) {
        m.AddInfoLog(modMain::LoadMessage(SerialLogUnwritable, QDir::toNativeSeparators(path)),
                     InfoLogColour::Failure);
    }, direct);
}

void LinkEventHandlers::OnConnect()
{
    if (!m.Link().Connected())
        return;
    m_sequences.ConnectionChanged();
    m.AddInfoLog(modMain::LoadMessage(ConnectionLine, m.Link().ConnectReplyText()), InfoLogColour::Connected);
    DownloadPage *page = &m.Page();
    SetLamp(page->shpStatus[0], LampColour::Lit);
    SetLamp(page->shpStatus[1], LampColour::Lit);
    if (Globals::Settings.AutoLoadMode[0]) {
        m_sequences.RunAutomaticMode();
    } else {
        // Data Clear waits for a successful instrument read.
        for (int i : {0, 1, 2, 4})
            page->cmdDown[i]->setEnabled(true);
    }
    // DateTime and Calibration on every connection; Update once there is something to send.
    for (int i = 1; i < OptionPage::LinkCommands; ++i)
        m.Options().cmdOption[i]->setEnabled(true);
    m.Options().RefreshUpdate();
}

void LinkEventHandlers::Densty(float &Value1, float &, float &, float &, float &)
{
    LiveReadings = m.ConnectedInstrument().GasEnabled(0) ? Value1 : modGasCommon::NoValue;
    ReadingsUpdated = true;
}

void LinkEventHandlers::ConnectRetry(qint16 &RetryCount)
{
    m.AddInfoLog(modMain::LoadMessage(RetryLine, RetryCount), InfoLogColour::Progress);
}

void LinkEventHandlers::InstMessage(const QString &MessageString)
{
    m.AddInfoLog(MessageString, InfoLogColour::LinkText);
}

void LinkEventHandlers::InterMessage(const QString &MessageString)
{
    m.AddInfoLog(MessageString, InfoLogColour::LinkText);
}

void LinkEventHandlers::AlarmMessage(const QString &MessageString)
{
    m.AddInfoLog(MessageString, InfoLogColour::LinkText);
}

void LinkEventHandlers::DumpMessage(const QString &MessageString)
{
    // Loads the window hidden when no sequence shows it.
    m_sequences.Upload().setLabelText(MessageString);
}

void LinkEventHandlers::OnDisconnect()
{
    DownloadPage *page = &m.Page();
    SetLamp(page->shpStatus[0], LampColour::Lit);
    SetLamp(page->shpStatus[1], LampColour::Off);
    for (QPushButton *button : page->cmdDown)
        button->setEnabled(false);
    m.Options().cmdOption[0]->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{page->shpStatus[2], page->shpStatus[3],
                                                       page->lblStatus[8], page->lblStatus[9]})
        w->hide();
    m_sequences.ConnectionChanged();
    // A command waiting on the link ends as failed.
    m.Link().setStatus(LinkStatus::Failed);
}

void LinkEventHandlers::IrDAError(qint16 ErrorNumber)
{
    if (ErrorNumber != SocketTimedOut && ErrorNumber != AddressInUse)
        return;
    const QString text = modMain::LoadMessage(PortError);
    m.AddInfoLog(text, InfoLogColour::Failure);
    SetLamp(m.Page().shpStatus[0], LampColour::Error);
    SetLamp(m.Page().shpStatus[1], LampColour::Off);
    m.Prompts().ShowBox(&m.Window(), {modMain::LoadMessage(PortErrorTitle), text, QMessageBox::NoIcon, QMessageBox::Ok});
}

void LinkEventHandlers::PortLost()
{
    DownloadPage *page = &m.Page();
    m.AddInfoLog(modMain::LoadMessage(PortGone), InfoLogColour::Failure);
    SetLamp(page->shpStatus[0], LampColour::Error);
    SetLamp(page->shpStatus[1], LampColour::Off);
    // A sequence that runs gives back the states it kept when it ends: they are off as well.
    for (QPushButton *button : page->cmdDown) {
        button->setProperty("Tag", QStringLiteral("False"));
        button->setEnabled(false);
    }
    for (int i = 0; i < OptionPage::LinkCommands; ++i)
        m.Options().cmdOption[i]->setEnabled(false);
}

void LinkEventHandlers::LookForPort()
{
    if (!m.ReopenLostPort())
        return;
    m.AddInfoLog(modMain::LoadMessage(PortBack), InfoLogColour::Progress);
    SetLamp(m.Page().shpStatus[0], LampColour::Lit);
}
