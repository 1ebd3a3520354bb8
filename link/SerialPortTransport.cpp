#include "link/SerialPortTransport.h"

#include "link/PortLockFile.h"
#include "link/PortOpenReason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// The device a path names, through any links; the path itself when it names nothing.
QString DevicePath(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return device.isEmpty() ? path : device;
}
} // namespace

SerialPortTransport::SerialPortTransport(QObject *parent) : PortTransport(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &PortTransport::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialPortTransport::onError);
}

void SerialPortTransport::setPortName(const QString &name)
{
    m_name = name;
}

QString SerialPortTransport::portName() const
{
    return m_name;
}

bool SerialPortTransport::open()
{
    if (m_port.isOpen())
        return true;
    m_openFailure.clear();
    if (m_name.isEmpty()) {
        m_openFailure = PortOpenReason(ENOENT);
        return false;
    }
    const QString device = DevicePath(m_name);
    // QSerialPort opens and reads whatever stands at the lock file's name, and would wait for good on a
    // named pipe or a device there: such a thing is said, and the port looked for again, never handed over.
    if (const QString standing = PortLockFile::Obstacle(device, PortLockFile::Current()); !standing.isEmpty()) {
        m_openFailure = standing;
        return false;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_openFailure = WhyNotOpened(device);
        return false;
    }
    applyLineSettings(m_settings);
    setHandshaking(m_handshaking);
    applyOutputLines();
    m_port.clearError();
    m_lost = false;
    return true;
}

// QSerialPort refuses a device whose lock file stands for another process before it asks the system, and
// says only that it was refused: the lock file tells who holds the port, or that its process no longer
// runs and the file stays (QSerialPort removes such a file where it may). Without one, the device opened
// here tells a held port from one this account may not open.
QString SerialPortTransport::WhyNotOpened(const QString &device) const
{
    if (m_port.error() != QSerialPort::PermissionError)
        return m_port.errorString();
    if (const QString locked = PortLockFile::Reason(device, PortLockFile::Current()); !locked.isEmpty())
        return locked;
    errno = 0;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return PortOpenReason(errno);
    ::close(fd);
    return PortOpenReason(EBUSY);
}

void SerialPortTransport::close()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialPortTransport::isOpen() const
{
    return m_port.isOpen();
}

bool SerialPortTransport::applyLineSettings(const LineSettings &settings)
{
    m_settings = settings;
    if (!m_port.isOpen())
        return true;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (settings.parity) {
    case 'e':
        parity = QSerialPort::EvenParity;
        break;
    case 'o':
        parity = QSerialPort::OddParity;
        break;
    case 'm':
        parity = QSerialPort::MarkParity;
        break;
    case 's':
        parity = QSerialPort::SpaceParity;
        break;
    default:
        break;
    }
    const bool ok = m_port.setBaudRate(settings.baud) && m_port.setParity(parity) &&
                    m_port.setDataBits(QSerialPort::DataBits(settings.dataBits)) &&
                    m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port.clearError();
    return ok;
}

void SerialPortTransport::setHandshaking(int mode)
{
    m_handshaking = mode;
    if (!m_port.isOpen())
        return;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    if (mode == 1)
        flow = QSerialPort::SoftwareControl;
    else if (mode >= 2)
        flow = QSerialPort::HardwareControl;
    m_port.setFlowControl(flow);
    m_port.clearError();
    applyOutputLines();
}

void SerialPortTransport::setDtr(bool on)
{
    m_dtr = on;
    applyOutputLines();
}

void SerialPortTransport::setRts(bool on)
{
    m_rts = on;
    applyOutputLines();
}

// RTS belongs to the driver under hardware handshaking; a device without modem lines (a
// pseudo-terminal) refuses both requests, which changes nothing for the data.
void SerialPortTransport::applyOutputLines()
{
    if (!m_port.isOpen())
        return;
    m_port.setDataTerminalReady(m_dtr);
    if (m_port.flowControl() != QSerialPort::HardwareControl)
        m_port.setRequestToSend(m_rts);
    m_port.clearError();
}

ModemLines SerialPortTransport::modemLines()
{
    ModemLines lines;
    if (!m_port.isOpen())
        return lines;
    m_port.clearError();
    const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError) {
        m_port.clearError();
        return lines;
    }
    lines.known = true;
    lines.cts = pins.testFlag(QSerialPort::ClearToSendSignal);
    lines.dsr = pins.testFlag(QSerialPort::DataSetReadySignal);
    return lines;
}

// Handed to the system at once, not on the event loop's next pass: the next block's request goes out as the
// block before it is in, not after whatever else that pass draws or runs. What the system cannot take yet
// waits in the port, as before.
bool SerialPortTransport::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    m_port.flush();
    return true;
}

qint64 SerialPortTransport::bytesAvailable() const
{
    return m_port.isOpen() ? m_port.bytesAvailable() : 0;
}

QByteArray SerialPortTransport::readAll()
{
    return m_port.isOpen() ? m_port.readAll() : QByteArray();
}

// A device that went away fails every read and write from then on: it is reported once as lost, and
// the errors that follow it are no news. A read of a device that went away finds nothing, and
// QSerialPort names that error after whatever errno an earlier call left (a modem-line request a
// pseudo-terminal refused, say): a read or write error on a hung-up device is its loss too, so the
// loss never depends on what ran before.
void SerialPortTransport::onError(QSerialPort::SerialPortError error)
{
    if (m_lost)
        return;
    const bool failed = error == QSerialPort::ReadError || error == QSerialPort::WriteError;
    if (error == QSerialPort::ResourceError || (failed && hungUp())) {
        m_lost = true;
        emit lost();
    } else if (error == QSerialPort::WriteError) {
        emit lineError(LineError::SendBufferFull);
    } else if (error == QSerialPort::ReadError) {
        emit lineError(LineError::ReceiveOverflow);
    }
}

// A hang-up is the device's own state, read from the open handle without waiting.
bool SerialPortTransport::hungUp() const
{
    if (!m_port.isOpen() || m_port.handle() < 0)
        return false;
    pollfd entry{m_port.handle(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLHUP) != 0;
}
