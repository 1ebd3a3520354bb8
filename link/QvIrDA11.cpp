/*
 * Runs the infrared port control over a transport. Arriving text is appended to a buffer that
 * Input reads and empties. While a binary length is set, bytes instead gather until one whole
 * block is kept for StoreBlock or taking, and any bytes after it count as text. Opening is refused
 * unless availability was given. A successful open clears the buffers and announces the peer once,
 * on the next event-loop turn or at a modem line change.
 */
#include "link/QvIrDA11.h"

#include "core/modBinaryDump.h"

#include <QTimer>

QvIrDA11::QvIrDA11(QObject *parent) : PortControl(parent) {}

void QvIrDA11::setTransport(PortTransport *transport, bool available)
{
    PortControl::setTransport(transport);
    m_available = transport && available;
}

bool QvIrDA11::setPortOpen(bool open)
{
    if (open && !m_available)
        return false;
    return PortControl::setPortOpen(open);
}

QByteArray QvIrDA11::Input()
{
    return std::exchange(m_text, {});
}

void QvIrDA11::onTransportData()
{
    const QByteArray bytes = transport()->readAll();
    if (bytes.isEmpty())
        return;
    if (m_binaryLength <= 0) {
        m_text += bytes;
        raise(EventData);
        return;
    }
    m_block += bytes;
    // No event is raised until the length has gathered: with a length of 512, arrivals of 300 and
    // 300 bytes give one 512-byte block and 88 bytes of text.
    if (m_block.size() < m_binaryLength)
        return;
    // One whole block: keep it for StoreBlock; anything after it is text again.
    m_lastBlock = m_block.left(m_binaryLength);
    const QByteArray rest = m_block.mid(m_binaryLength);
    m_block.clear();
    // Resetting the length makes the next arrival text, so the link sets it again before each
    // block.
    m_binaryLength = 0;
    m_text += rest;
    raise(EventData);
}

bool QvIrDA11::StoreBlock(qint32 offset)
{
    if (m_lastBlock.isEmpty() || !m_image || offset < 0)
        return false;
    const bool ok = m_image->WriteAt(offset, m_lastBlock);
    m_lastBlock.clear();
    return ok;
}

bool QvIrDA11::CreateImage(qint32 size, QString *why)
{
    if (m_imagePath.isEmpty() || size < 0 || !m_image)
        return false;
    // A failed save (a full disk) keeps the file as it was.
    return modBinaryDump::CreateBlankImage(m_imagePath, size, why, m_image);
}

void QvIrDA11::onModemLinesChanged()
{
    reportConnectedWhenPeerPresent();
}

void QvIrDA11::onLineError(int code)
{
    m_errorNumber = qint16(code);
    raise(EventSocketError);
}

void QvIrDA11::onOpened()
{
    m_peerReported = false;
    m_text.clear();
    m_block.clear();
    QTimer::singleShot(0, this, &QvIrDA11::reportConnectedWhenPeerPresent);
}

// Infrared has no departure report: the peer is announced once per opening, when its lines show.
void QvIrDA11::reportConnectedWhenPeerPresent()
{
    if (!PortOpen() || m_peerReported)
        return;
    const ModemLines lines = transport()->modemLines();
    // Lines that cannot be read count as present.
    if (lines.known && !lines.cts && !lines.dsr)
        return;
    m_peerReported = true;
    raise(EventConnected);
}
