#include "link/QVComm.h"

#include "link/SerialPortTransport.h"

QVComm::QVComm(QObject *parent) : PortControl(parent)
{
    setTransport(new SerialPortTransport);
    m_poll.setInterval(PollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &QVComm::pollModemLines);
}

int QVComm::ModemStatus() const
{
    return (m_cts ? StatusCts : 0) | (m_dsr ? StatusDsr : 0);
}

ModemLines QVComm::readLines()
{
    ModemLines lines = transport() ? transport()->modemLines() : ModemLines{};
    m_linesKnown = lines.known;
    if (!lines.known) {
        lines.cts = true;
        lines.dsr = true;
    }
    return lines;
}

void QVComm::pollModemLines()
{
    if (!PortOpen())
        return;
    const ModemLines lines = readLines();
    const bool ctsChanged = lines.cts != m_cts;
    const bool dsrChanged = lines.dsr != m_dsr;
    m_cts = lines.cts;
    m_dsr = lines.dsr;
    // Both lines moving at once is one change for the link, not two.
    if (ctsChanged)
        raise(EventCts);
    else if (dsrChanged)
        raise(EventDsr);
}

void QVComm::onLineError(int code)
{
    if (PortOpen())
        raise(code);
}

void QVComm::onOpened()
{
    m_cts = false;
    m_dsr = false;
    m_poll.start();
    // Lines that are already on (or that cannot be read) show as a change right after the open.
    QTimer::singleShot(0, this, &QVComm::pollModemLines);
}

void QVComm::onClosed()
{
    m_poll.stop();
    m_cts = false;
    m_dsr = false;
}
