/*
 * Keeps a port's name, line settings, handshaking and output lines in fields, so they outlast a
 * change of transport, and pushes each into the current transport when it is set or changed.
 * setTransport wires the transport's signals to the virtual handlers, and data arrivals and
 * modem-line changes are dropped while the port is closed. With the default handlers, data, line
 * errors and a lost device all end in raise. raise stores the code for CommEvent and then emits
 * OnComm.
 */
#include "link/PortControl.h"

PortControl::PortControl(QObject *parent) : QObject(parent) {}

PortControl::~PortControl()
{
    if (m_transport)
        m_transport->close();
}

void PortControl::setTransport(PortTransport *transport)
{
    // m_transport is a QPointer, so a transport already destroyed elsewhere reads as null and is
    // not deleted twice.
    if (m_transport) {
        m_transport->close();
        delete m_transport;
    }
    m_transport = transport;
    if (!transport)
        return;
    // Parented to the control, so a transport that is never replaced is destroyed with it.
    transport->setParent(this);
    transport->setPortName(m_portName);
    LineSettings settings;
    // setSettings stores only text that parsed, so a new transport gets the same settings the old
    // one had.
    if (LineSettings::parse(m_settingsText, &settings))
        transport->applyLineSettings(settings);
    transport->setHandshaking(m_handshaking);
    transport->setDtr(m_dtr);
    transport->setRts(m_rts);
    connect(transport, &PortTransport::readyRead, this, [this] {
        if (PortOpen())
            onTransportData();
    });
    connect(transport, &PortTransport::modemLinesChanged, this, [this] {
        if (PortOpen())
            onModemLinesChanged();
    });
    // Line errors skip the open check; onLineError decides what to report.
    connect(transport, &PortTransport::lineError, this, [this](int code) { onLineError(code); });
    // Queued: the transport reports the loss from inside its own read or write, which must not
    // see the port closed under it.
    connect(transport, &PortTransport::lost, this, &PortControl::onTransportLost, Qt::QueuedConnection);
}

void PortControl::onTransportLost()
{
    // A loss that was queued before the port closed some other way reports nothing.
    if (!PortOpen())
        return;
    // Reported before closing, so OnComm handlers still see PortOpen() true for EventPortLost.
    raise(EventPortLost);
    setPortOpen(false);
}

void PortControl::setCommPort(const QString &devicePath)
{
    m_portName = devicePath;
    // An open port keeps its current device; the new name is applied at the next open.
    if (m_transport && !m_transport->isOpen())
        m_transport->setPortName(devicePath);
}

bool PortControl::PortOpen() const
{
    return m_transport && m_transport->isOpen();
}

bool PortControl::setPortOpen(bool open)
{
    // With no transport, closing succeeds and opening fails.
    if (!m_transport)
        return !open;
    // Asking for the state the port already has succeeds without calling onOpened or onClosed
    // again.
    if (open == m_transport->isOpen())
        return true;
    if (!open) {
        m_transport->close();
        onClosed();
        return true;
    }
    m_transport->setPortName(m_portName);
    // A failed open leaves the port closed and skips onOpened; OpenFailure gives the transport's
    // reason.
    if (!m_transport->open())
        return false;
    onOpened();
    return true;
}

void PortControl::setDTREnable(bool on)
{
    m_dtr = on;
    if (m_transport)
        m_transport->setDtr(on);
}

void PortControl::setRTSEnable(bool on)
{
    m_rts = on;
    if (m_transport)
        m_transport->setRts(on);
}

void PortControl::setHandshaking(qint16 mode)
{
    m_handshaking = mode;
    if (m_transport)
        m_transport->setHandshaking(mode);
}

bool PortControl::setSettings(const QString &text)
{
    LineSettings settings;
    // Bad text leaves both the stored text and the transport's settings unchanged.
    if (!LineSettings::parse(text, &settings))
        return false;
    m_settingsText = text;
    if (m_transport)
        m_transport->applyLineSettings(settings);
    return true;
}

bool PortControl::Output(const QByteArray &bytes)
{
    return PortOpen() && m_transport->write(bytes);
}

qint64 PortControl::InBufferCount() const
{
    return PortOpen() ? m_transport->bytesAvailable() : 0;
}

QByteArray PortControl::Input()
{
    return PortOpen() ? m_transport->readAll() : QByteArray();
}

void PortControl::pumpTransport()
{
    // With 6 unread bytes and no readyRead for them, this raises EventData once; with 0 it raises
    // nothing.
    if (PortOpen() && m_transport->bytesAvailable() > 0)
        onTransportData();
}

void PortControl::raise(int code)
{
    // Stored first, so handlers reading CommEvent during OnComm get this code.
    m_commEvent = code;
    emit OnComm(code);
}

void PortControl::onTransportData()
{
    raise(EventData);
}
