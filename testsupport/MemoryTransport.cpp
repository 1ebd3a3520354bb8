/*
 * Implements an in-memory transport. Writes are recorded and echoed through transmitted. The
 * test's deliver, setModemLines, deliverWithModemLines, loseDevice and raiseLineError each post
 * their effect to the object's thread with a queued call, so listeners see it on a later
 * event-loop pass, as they would from a real port.
 */
#include "testsupport/MemoryTransport.h"

#include "link/PortOpenReason.h"

#include <cerrno>

bool MemoryTransport::open()
{
    if (m_failOpen)
        return false;
    m_open = true;
    // Opening starts with an empty receive buffer, so no bytes from an earlier session survive.
    m_rx.clear();
    return true;
}

QString MemoryTransport::openFailure() const
{
    // A reason is given only while opens are refused and the port is not open.
    return m_failOpen && !m_open ? PortOpenReason(EBUSY) : QString();
}

void MemoryTransport::close()
{
    m_open = false;
    m_rx.clear();
}

bool MemoryTransport::applyLineSettings(const LineSettings &settings)
{
    m_settings = settings;
    return true;
}

ModemLines MemoryTransport::modemLines()
{
    ModemLines lines;
    // Lines are unknown while closed or when the test marks them unknown; the default ModemLines
    // is returned then.
    if (!m_open || m_linesUnknown)
        return lines;
    lines.known = true;
    lines.cts = m_cts;
    lines.dsr = m_dsr;
    return lines;
}

bool MemoryTransport::write(const QByteArray &bytes)
{
    if (!m_open || m_failWrite)
        return false;
    m_writes.append(bytes);
    emit transmitted(bytes);
    return true;
}

QByteArray MemoryTransport::readAll()
{
    // Hands over everything received so far and leaves the buffer empty.
    return std::exchange(m_rx, {});
}

void MemoryTransport::deliver(const QByteArray &bytes)
{
    QMetaObject::invokeMethod(
        this,
        [this, bytes] {
            // Whether the port is open is checked when the queued call runs, not when deliver was
            // called; bytes arriving while closed are dropped.
            if (!m_open)
                return;
            m_rx += bytes;
            announce();
        },
        Qt::QueuedConnection);
}

void MemoryTransport::announce()
{
    // A readyRead handler that triggers another announce gets no nested readyRead; the new bytes
    // wait in m_rx for its next readAll.
    if (m_announcing)
        return;
    m_announcing = true;
    emit readyRead();
    m_announcing = false;
}

void MemoryTransport::setModemLines(bool cts, bool dsr)
{
    QMetaObject::invokeMethod(
        this,
        [this, cts, dsr] {
            m_cts = cts;
            m_dsr = dsr;
            emit modemLinesChanged();
        },
        Qt::QueuedConnection);
}

void MemoryTransport::deliverWithModemLines(const QByteArray &bytes, bool cts, bool dsr)
{
    QMetaObject::invokeMethod(
        this,
        [this, bytes, cts, dsr] {
            if (m_open)
                m_rx += bytes;
            m_cts = cts;
            m_dsr = dsr;
            emit modemLinesChanged();
            // A second queued step lets modemLinesChanged handlers finish their pass before
            // readyRead. The lines change even while closed, but readyRead fires only if the port
            // is open and holds unread bytes.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_open && !m_rx.isEmpty())
                        announce();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void MemoryTransport::loseDevice()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Like lineError below, this is emitted only if the port is still open when the queued
            // call runs.
            if (m_open)
                emit lost();
        },
        Qt::QueuedConnection);
}

void MemoryTransport::raiseLineError(int code)
{
    QMetaObject::invokeMethod(
        this,
        [this, code] {
            if (m_open)
                emit lineError(code);
        },
        Qt::QueuedConnection);
}
