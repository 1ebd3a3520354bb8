#include "link/uclTnif.h"

#include "core/Messages.h"

#include <limits>

namespace
{
constexpr qint32 kProbeLostAfterTicks = 10;
// A lost port is looked for as often as an unanswered connect probe goes out.
constexpr qint32 kLookForPortTicks = kProbeLostAfterTicks + 2;
// Given-up probes start over after five seconds on a line that cannot show the instrument arrive.
constexpr qint32 kProbeAgainTicks = 50;
} // namespace

void uclTnif::ProtocolTick()
{
    ScheduleDeferredPump();
    ++m_tickCounter;
    if (m_ticksSinceSend < std::numeric_limits<qint32>::max())
        ++m_ticksSinceSend;
    if (m_ticksSinceRequest < std::numeric_limits<qint32>::max())
        ++m_ticksSinceRequest;
    for (auto owed = m_answersOwedLate.begin(); owed != m_answersOwedLate.end();)
        owed = --owed.value() > 0 ? std::next(owed) : m_answersOwedLate.erase(owed);
    if (m_portLost) {
        TickPortLost();
        return;
    }
    switch (m_linkState) {
    case LinkState::Connecting:
        TickConnecting();
        break;
    case LinkState::Reopen:
        if (!m_mscComm.PortOpen())
            m_mscComm.setPortOpen(true);
        m_status = LinkStatus::Idle;
        m_linkState = LinkState::Connecting;
        m_tickCounter = 0;
        break;
    case LinkState::Connected:
        TickConnected();
        break;
    case LinkState::Off:
        TickOff();
        break;
    default:
        break;
    }
    TickKeepAlive();
}

void uclTnif::TickConnecting()
{
    if (m_status == LinkStatus::ReadWait) {
        if (m_tickCounter > kProbeLostAfterTicks) {
            // A lost probe may still be answered, after the next one went out.
            MarkOutOfStep();
            m_status = LinkStatus::Idle;
            m_tickCounter = 0;
        }
        return;
    }
    WriteSerialLog(modMain::LoadMessage(5512));
    if (m_retryCounter < m_retry) {
        ++m_retryCounter;
        if (m_retryCounter % 5 == 0 && m_retryCounter > 1) {
            qint16 count = m_retryCounter / 5;
            emit ConnectRetry(count);
        }
        m_status = LinkStatus::ReadWait;
        DataSend(BuildFrame("RC,R,", EOT), false);
    } else {
        m_status = LinkStatus::Idle;
        m_linkState = LinkState::Off;
        // A serial line that cannot report its modem lines reads as both up and never rises again, so
        // nothing would ever start the probes over: they start over after a pause, the alarm said once.
        const bool probeAgain = !InfraredInUse() && !m_mscComm.LinesKnown();
        m_probeAgainTicks = probeAgain ? kProbeAgainTicks : 0;
        if (!m_probingAgain)
            emit AlarmMessage(modMain::LoadMessage(5405));
        m_probingAgain = probeAgain;
    }
    m_tickCounter = 0;
}

void uclTnif::TickOff()
{
    if (m_probeAgainTicks <= 0 || --m_probeAgainTicks > 0)
        return;
    if (!m_mscComm.PortOpen())
        return;
    m_retryCounter = 0;
    m_tickCounter = 0;
    m_status = LinkStatus::Idle;
    m_linkState = LinkState::Connecting;
}

void uclTnif::TickConnected()
{
    if (m_replyCountdown >= 1) {
        --m_replyCountdown;
        return;
    }
    // A request not answered in time may still be answered, after its resend or the next request,
    // whether or not it is sent again.
    if (AwaitingReply() || m_status == LinkStatus::BlockWait)
        MarkOutOfStep();
    if (m_retryCounter >= m_retry) {
        if (m_status == LinkStatus::Cancelled) {
            m_status = LinkStatus::ConnectedIdle;
        } else if (m_status != LinkStatus::ConnectedIdle && m_status != LinkStatus::Done) {
            m_status = LinkStatus::Failed;
            m_replyReceived = false;
        }
        return;
    }
    ++m_retryCounter;
    switch (m_status) {
    case LinkStatus::MultiFrame:
        if (m_lastFrame.endsWith(EOT))
            SendAgain(m_lastFrame);
        else
            SendAgain(ContinuationFrame(m_lastFrame, NAK, false));
        break;
    case LinkStatus::ReadWait:
    case LinkStatus::WriteWait:
        if (!NeverResent(m_lastFrame))
            SendAgain(m_lastFrame);
        break;
    case LinkStatus::BlockWait:
        WriteSerialLog(QStringLiteral("= timeout ="));
        m_binaryRetry = true;
        m_cancel = true;
        break;
    default:
        break;
    }
}

void uclTnif::LookForPortUntilOpen()
{
    if (m_mscComm.PortOpen())
        return;
    m_portLost = true;
    m_tickCounter = 0;
}

// While the serial port is lost, it is looked for as often as an unanswered probe is repeated.
void uclTnif::TickPortLost()
{
    if (m_mscComm.PortOpen()) {
        m_portLost = false;
        return;
    }
    if (m_tickCounter < kLookForPortTicks)
        return;
    m_tickCounter = 0;
    emit LookForPort();
}

// The infrared keep-alive goes out every sixth tick, whichever port is in use.
void uclTnif::TickKeepAlive()
{
    if (m_keepAliveCountdown <= 0) {
        m_irda.KeepAlive();
        m_keepAliveCountdown = KeepAliveTicks;
    } else {
        --m_keepAliveCountdown;
    }
}

void uclTnif::PollReading()
{
    if (m_status == LinkStatus::ConnectedIdle || m_status == LinkStatus::Done) {
        m_status = LinkStatus::ReadWait;
        m_retryCounter = 0;
        DataSend(BuildFrame("DN,R,", EOT), true);
    } else if (m_status == LinkStatus::ReadWait) {
        LogWithDate(5560);
        m_status = LinkStatus::ConnectedIdle;
    }
}

bool uclTnif::RunDensty() const
{
    return m_readingTimer->isActive();
}

void uclTnif::setRunDensty(bool on)
{
    if (on == m_readingTimer->isActive())
        return;
    if (on) {
        m_readingTimer->start();
        m_tickCounter = 0;
        return;
    }
    WaitWhile([this] { return m_status == LinkStatus::ReadWait; });
    m_readingTimer->stop();
}
