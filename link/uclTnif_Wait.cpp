/*
 * Blocking waits for the link: each loop pumps received data, then sleeps in the Qt event loop for
 * more events, so the status and the tick counter change only in handlers run there.
 */
#include "link/uclTnif.h"

#include <QCoreApplication>

void uclTnif::WaitWhile(const std::function<bool()> &condition)
{
    while (condition()) {
        PumpReception();
        // Rechecked so that data just pumped cannot leave the loop asleep.
        if (!condition())
            return;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

qint32 uclTnif::SendAndWait(const QByteArray &commandText, qint32 waitStatus)
{
    if (!BeginRequest())
        return m_status;
    m_status = waitStatus;
    DataSend(BuildFrame(commandText, EOT), true);
    WaitWhile([this, waitStatus] { return m_status == waitStatus; });
    return m_status;
}

void uclTnif::WaitTicks(qint32 ticks)
{
    m_tickCounter = 0;
    WaitWhile([this, ticks] { return m_tickCounter < ticks; });
}

void uclTnif::PrepareBlock(qint32 block)
{
    m_blockOffset = block * 512;
    m_blockBytes = 0;
    m_irda.setBinaryLength(512);
}
