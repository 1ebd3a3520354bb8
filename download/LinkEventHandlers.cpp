/*
 * Turns the link's signals into what the window shows and does. Each handler adds an
 * information-log line, sets the shown link state through the host, or hands the event to the
 * download sequences. Every signal is connected directly, so each handler runs inside the link's
 * emit. The object keeps references to the host and the sequences, so both must outlive it.
 */
#include "download/LinkEventHandlers.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/modGasCommon.h"
#include "download/DownloadHost.h"
#include "download/DownloadSequences.h"
#include "link/uclTnif.h"
#include "widgets/InfoLogColour.h"

#include <QDir>

namespace
{
// Message numbers passed to modMain::LoadMessage for the log lines and the box below.
constexpr int RetryLine = 5412;
constexpr int ConnectionLine = 5432;
constexpr int PortError = 5371;
constexpr int PortErrorTitle = 5372;
// Windows Sockets numbers of the infrared link: connection timed out, address in use.
constexpr qint16 SocketTimedOut = 10060;
constexpr qint16 AddressInUse = 10048;
// Message numbers for the port's loss, its return and a serial log that could not be written.
constexpr int PortGone = 9200;
constexpr int PortBack = 9201;
constexpr int SerialLogUnwritable = 9673;
} // namespace

LinkEventHandlers::LinkEventHandlers(DownloadHost &host, DownloadSequences &sequences, QObject *parent)
    : QObject(parent), m(host), m_sequences(sequences)
{
    uclTnif *link = &m.Link();
    // Direct: the link goes on only when a handler has returned.
    const auto direct = Qt::DirectConnection;
    connect(link, &uclTnif::InstrumentConnected, this, &LinkEventHandlers::OnInstrumentConnected, direct);
    connect(link, &uclTnif::GasReadings, this, &LinkEventHandlers::OnGasReadings, direct);
    connect(link, &uclTnif::ConnectRetry, this, &LinkEventHandlers::OnConnectRetry, direct);
    connect(link, &uclTnif::InstMessage, this, &LinkEventHandlers::ShowLinkText, direct);
    connect(link, &uclTnif::InterMessage, this, &LinkEventHandlers::ShowLinkText, direct);
    connect(link, &uclTnif::AlarmMessage, this, &LinkEventHandlers::ShowLinkText, direct);
    connect(link, &uclTnif::DumpProgress, this, &LinkEventHandlers::OnDumpProgress, direct);
    connect(link, &uclTnif::InstrumentDisconnected, this, &LinkEventHandlers::OnInstrumentDisconnected, direct);
    connect(link, &uclTnif::IrDAError, this, &LinkEventHandlers::OnIrDAError, direct);
    connect(link, &uclTnif::PortLost, this, &LinkEventHandlers::OnPortLost, direct);
    connect(link, &uclTnif::LookForPort, this, &LinkEventHandlers::OnLookForPort, direct);
    // A serial log that cannot be written gives one failure line naming the path in the platform's
    // separators.
    connect(link, &uclTnif::SerialLogFailed, this, [this](const QString &path) {
        m.AddInfoLog(modMain::LoadMessage(SerialLogUnwritable, QDir::toNativeSeparators(path)),
                     InfoLogColour::Failure);
    }, direct);
}

// A connection signal while the link reports no connection changes nothing: no line, no lamp, no
// commands.
void LinkEventHandlers::OnInstrumentConnected()
{
    if (!m.Link().Connected())
        return;
    m_sequences.ConnectionChanged();
    m.AddInfoLog(modMain::LoadMessage(ConnectionLine, m.Link().ConnectReplyText()), InfoLogColour::Connected);
    m.ShowLinkState(LinkShown::Connected);
    // The first AutoLoadMode entry picks the mode. The automatic run is started before
    // OfferLinkCommands, which gets false in that mode.
    const bool automatic = Globals::Settings.AutoLoadMode[0];
    if (automatic)
        m_sequences.RunAutomaticMode();
    m.OfferLinkCommands(!automatic);
}

// Only the first of the five readings is used. It is replaced by modGasCommon::NoValue while the
// connected instrument has gas 0 off, and the flag is raised either way.
void LinkEventHandlers::OnGasReadings(float &gas0, float &, float &, float &, float &)
{
    LiveReadings = m.ConnectedInstrument().GasEnabled(0) ? gas0 : modGasCommon::NoValue;
    ReadingsUpdated = true;
}

// The retry count goes into the message text, for example 3 gives a line ending in "(3)".
void LinkEventHandlers::OnConnectRetry(qint16 &retryCount)
{
    m.AddInfoLog(modMain::LoadMessage(RetryLine, retryCount), InfoLogColour::Progress);
}

void LinkEventHandlers::ShowLinkText(const QString &text)
{
    m.AddInfoLog(text, InfoLogColour::LinkText);
}

void LinkEventHandlers::OnDumpProgress(const QString &text)
{
    m.ShowProgressText(text);
}

void LinkEventHandlers::OnInstrumentDisconnected()
{
    m.ShowLinkState(LinkShown::Disconnected);
    m_sequences.ConnectionChanged();
    // A command waiting on the link ends as failed.
    m.Link().setStatus(LinkStatus::Failed);
}

// Only the two socket numbers below are reported. Any other number, such as 10061 or 5, adds no
// line, changes no lamp and opens no box.
void LinkEventHandlers::OnIrDAError(qint16 errorNumber)
{
    if (errorNumber != SocketTimedOut && errorNumber != AddressInUse)
        return;
    const QString text = modMain::LoadMessage(PortError);
    m.AddInfoLog(text, InfoLogColour::Failure);
    m.ShowLinkState(LinkShown::PortError);
    // The box repeats the log line's text under its own title.
    m.Tell({modMain::LoadMessage(PortErrorTitle), text, QMessageBox::NoIcon, QMessageBox::Ok});
}

void LinkEventHandlers::OnPortLost()
{
    m.AddInfoLog(modMain::LoadMessage(PortGone), InfoLogColour::Failure);
    m.ShowLinkState(LinkShown::PortLost);
}

// Called again on each probe. A failed reopen shows nothing, so repeated probes do not fill the
// log.
void LinkEventHandlers::OnLookForPort()
{
    if (!m.ReopenLostPort())
        return;
    m.AddInfoLog(modMain::LoadMessage(PortBack), InfoLogColour::Progress);
    m.ShowLinkState(LinkShown::PortOpen);
}
