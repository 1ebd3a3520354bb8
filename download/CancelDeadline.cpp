/*
 * Counts protocol-timer ticks once the cancelled predicate first answers true, then sets the
 * link's cancel and gives up any read, write or multi-frame wait; the destructor drops the tick
 * connection.
 */
#include "download/CancelDeadline.h"

#include "link/uclTnif.h"

CancelDeadline::CancelDeadline(uclTnif &link, std::function<bool()> cancelled)
    : m_link(link), m_cancelled(std::move(cancelled))
{
    m_tick = QObject::connect(&link.protocolTimer(), &TickSource::tick, &link, [this] { Tick(); });
}

CancelDeadline::~CancelDeadline()
{
    QObject::disconnect(m_tick);
}

void CancelDeadline::Tick()
{
    if (m_ticksSinceCancel < 0) {
        if (!m_cancelled())
            return;
        m_ticksSinceCancel = 0;
    }
    // The tick that first sees the cancel counts as 1, so the tenth such tick reaches GraceTicks
    // and cancels; every later tick cancels again.
    if (++m_ticksSinceCancel < GraceTicks)
        return;
    m_link.setCancel(true);
    const qint32 status = m_link.Status();
    if (status == LinkStatus::ReadWait || status == LinkStatus::WriteWait || status == LinkStatus::MultiFrame)
        m_link.setStatus(LinkStatus::Cancelled);
}
