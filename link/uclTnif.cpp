/*
 * Builds the link's port controls and timers and implements the serial log, the stored and
 * forwarded properties, DataSend and the read command table. Most port properties go to
 * PortControlInUse, which picks the infrared control only when SerialComm is off and infrared is
 * available. setCommPort, ReadProperties and WriteProperties always address the serial control.
 * DataSend checks a frame, sends it on the control in use, then resets the reply flags and reloads
 * the retry and reply counters. Setters of stored properties emit PropertyChanged with the
 * property's name.
 */
#include "link/uclTnif.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/TextCodec.h"

#include <QDir>
#include <QTime>

namespace
{
// The serial control's line settings at construction; ReadProperties falls back to "9600,n,8,1"
// instead.
const QString kDefaultSettings = QStringLiteral("115200,n,8,1");
} // namespace

// Both timers are children of the link; only the protocol timer is started, and the reading timer
// stays stopped.
uclTnif::uclTnif(QObject *parent)
    : QObject(parent), m_protocolTimer(new TimerTickSource(ProtocolTickMilliseconds, this)),
      m_readingTimer(new TimerTickSource(ReadingTickMilliseconds, this))
{
    m_status = LinkStatus::Idle;

    m_mscComm.setHandshaking(0);
    m_mscComm.setRTSEnable(false);
    m_mscComm.setDTREnable(false);
    m_mscComm.setSettings(kDefaultSettings);
    connect(&m_mscComm, &PortControl::OnComm, this, &uclTnif::OnSerialEvent);

    m_irda.setImageFile(&m_image);
    // When infrared is not available its control is suspended, so PortControlInUse never selects
    // it.
    m_irda.setSuspended(!m_irda.Available());
    m_irda.setPortOpen(false);
    connect(&m_irda, &PortControl::OnComm, this, &uclTnif::OnInfraredEvent);

    m_keepAliveCountdown = KeepAliveTicks;
    m_lastFrame.clear();

    connect(m_protocolTimer, &TickSource::tick, this, &uclTnif::ProtocolTick);
    connect(m_readingTimer, &TickSource::tick, this, &uclTnif::PollReading);
    m_protocolTimer->start();

    m_linkState = LinkState::Off;
}

uclTnif::~uclTnif() = default;

void uclTnif::setTickSources(TickSource *protocol, TickSource *reading)
{
    if (protocol) {
        // Deleting the old source also drops its connection, so only the new source reaches
        // ProtocolTick. The interval is forced, so any injected source ticks at 100 ms.
        delete m_protocolTimer;
        protocol->setParent(this);
        m_protocolTimer = protocol;
        m_protocolTimer->setInterval(ProtocolTickMilliseconds);
        connect(m_protocolTimer, &TickSource::tick, this, &uclTnif::ProtocolTick);
        m_protocolTimer->start();
    }
    if (reading) {
        delete m_readingTimer;
        reading->setParent(this);
        m_readingTimer = reading;
        m_readingTimer->setInterval(ReadingTickMilliseconds);
        connect(m_readingTimer, &TickSource::tick, this, &uclTnif::PollReading);
        m_readingTimer->stop();
    }
}

bool uclTnif::InfraredInUse() const
{
    // SerialComm on selects the serial control even when infrared is available.
    return !m_serialComm && m_irda.Available();
}

PortControl &uclTnif::PortControlInUse()
{
    if (InfraredInUse())
        return m_irda;
    return m_mscComm;
}

// ---- Serial log -------------------------------------------------------------------------------------

QString uclTnif::SerialLogPath()
{
    // An empty WorkFolder falls back to the process's current directory.
    const QString folder = Globals::WorkFolder.isEmpty() ? QDir::currentPath() : Globals::WorkFolder;
    return QDir(folder).filePath(QStringLiteral("SerialLog.log"));
}

void uclTnif::WriteSerialLog(const QString &text)
{
    WriteSerialLog(text, Now());
}

void uclTnif::WriteSerialLog(const QString &text, const DateValue &at)
{
    // The time comes from `at`, so LogWithDate's line and its text show the same clock reading.
    const QString line = at.toHms() + QLatin1Char(' ') + text + QStringLiteral("\r\n");
    const bool written = m_serialLogFile.write(SerialLogPath(), line.toUtf8());
    // SerialLogFailed is raised only when writing turns from working to failing; one written line
    // clears the flag, so the next failure raises it again.
    if (!written && !m_serialLogFailing)
        emit SerialLogFailed(SerialLogPath());
    m_serialLogFailing = !written;
}

// ---- Properties --------------------------------------------------------------------------------------

qint16 uclTnif::Timeout() const
{
    // Ticks are tenths of a second: 300 ticks read as 30. A value toInt16 rejects reads as 0.
    return Numbers::toInt16(m_timeoutTicks / 10.0).value_or(0);
}

bool uclTnif::setTimeout(qint16 seconds)
{
    // The product is formed in int so it cannot wrap: 3276 s gives 32760 ticks and is kept, 3277 s
    // gives 32770 and is refused with the old value left.
    const int ticks = int(seconds) * 10;
    if (ticks > 32767 || ticks < -32768)
        return false;
    m_timeoutTicks = qint16(ticks);
    return true;
}

void uclTnif::setEnabled(bool value)
{
    m_enabled = value;
    emit PropertyChanged(QStringLiteral("Enabled"));
}

QString uclTnif::CommPort()
{
    return PortControlInUse().CommPort();
}

void uclTnif::setCommPort(const QString &devicePath)
{
    // Only the serial control is set, so CommPort() may still report the infrared control's path.
    m_mscComm.setCommPort(devicePath);
}

bool uclTnif::PortOpen()
{
    return PortControlInUse().PortOpen();
}

void uclTnif::setPortOpen(bool open)
{
    PortControlInUse().setPortOpen(open);
    // Another port's instrument may hold other bytes in its buffer: what the line carried is not known.
    m_carried.clear();
    m_carriedBlocks.clear();
    // Only the serial control being open clears the lost flag; opening the infrared control, or a
    // failed open, leaves it.
    if (open && m_mscComm.PortOpen())
        m_portLost = false;
}

bool uclTnif::DTREnable()
{
    return PortControlInUse().DTREnable();
}

void uclTnif::setDTREnable(bool on)
{
    PortControlInUse().setDTREnable(on);
    emit PropertyChanged(QStringLiteral("DTREnable"));
}

bool uclTnif::RTSEnable()
{
    return PortControlInUse().RTSEnable();
}

void uclTnif::setRTSEnable(bool on)
{
    PortControlInUse().setRTSEnable(on);
    emit PropertyChanged(QStringLiteral("RTSEnable"));
}

qint16 uclTnif::Handshaking()
{
    return PortControlInUse().Handshaking();
}

void uclTnif::setHandshaking(qint16 mode)
{
    PortControlInUse().setHandshaking(mode);
    emit PropertyChanged(QStringLiteral("Handshaking"));
}

QString uclTnif::Settings()
{
    return PortControlInUse().Settings();
}

void uclTnif::setSettings(const QString &lineSettings)
{
    PortControlInUse().setSettings(lineSettings);
    emit PropertyChanged(QStringLiteral("Settings"));
}

qint32 uclTnif::FactCal(int index, bool *ok) const
{
    // m_factCal has five elements, so 0..4 are valid; outside them the result is 0, which a caller
    // without `ok` cannot tell from a stored 0.
    const bool inRange = index >= 0 && index < int(m_factCal.size());
    if (ok)
        *ok = inRange;
    return inRange ? m_factCal[size_t(index)] : 0;
}

bool uclTnif::setFactCal(int index, qint32 value)
{
    if (index < 0 || index >= int(m_factCal.size()))
        return false;
    m_factCal[size_t(index)] = value;
    return true;
}

bool uclTnif::TimerEnabled() const
{
    return m_protocolTimer->isActive();
}

void uclTnif::setTimerEnabled(bool on)
{
    if (on)
        m_protocolTimer->start();
    else
        m_protocolTimer->stop();
}

void uclTnif::setBinDumpPath(const QString &path)
{
    m_binDumpPath = path;
    emit PropertyChanged(QStringLiteral("BinDumpPath"));
}

void uclTnif::ReadProperties(const QVariantMap &bag)
{
    // An empty bag keeps every current value, including the 115200 settings from construction.
    if (bag.isEmpty())
        return;
    m_enabled = bag.value(QStringLiteral("Enabled"), true).toBool();
    m_mscComm.setCommPort(bag.value(QStringLiteral("CommPort"), QString()).toString());
    m_mscComm.setDTREnable(bag.value(QStringLiteral("DTREnable"), false).toBool());
    m_mscComm.setRTSEnable(bag.value(QStringLiteral("RTSEnable"), false).toBool());
    // Missing keys give Enabled true, an empty port, DTR and RTS off and "9600,n,8,1"; no
    // PropertyChanged is emitted here.
    m_mscComm.setSettings(bag.value(QStringLiteral("Settings"), QStringLiteral("9600,n,8,1")).toString());
}

QVariantMap uclTnif::WriteProperties()
{
    return {
        {QStringLiteral("Enabled"), m_enabled},
        {QStringLiteral("CommPort"), m_mscComm.CommPort()},
        {QStringLiteral("DTREnable"), m_mscComm.DTREnable()},
        {QStringLiteral("RTSEnable"), m_mscComm.RTSEnable()},
        {QStringLiteral("Settings"), m_mscComm.Settings()},
    };
}

// ---- Sending -------------------------------------------------------------------------------------------

void uclTnif::DisConnect()
{
    m_tickCounter = 0;
    m_status = LinkStatus::ConnectedIdle;
}

bool uclTnif::DataSend(const QByteArray &Datas, bool InitFlag)
{
    // Both refusals happen before anything is sent, so the receive buffer and the last frame keep
    // their values.
    if (!WholeFrames(Datas)) {
        WriteSerialLog(QStringLiteral("<<< Refused: %1 is not whole frames >>>")
                           .arg(TextCodec::decode(RenderControlChars(Datas))));
        m_status = LinkStatus::Failed;
        return false;
    }
    if (!EraseAllowed(Datas)) {
        WriteSerialLog(QStringLiteral("<<< Refused: %1 erases the logger and goes out only through the clear >>>")
                           .arg(TextCodec::decode(RenderControlChars(Datas))));
        m_status = LinkStatus::Failed;
        return false;
    }
    // The buffer is emptied before the output so the reply is parsed from new bytes alone.
    m_receiveBuffer.clear();
    if (InfraredInUse()) {
        // The infrared control's binary length is zero during Output and then restored. Its result
        // is not checked, so this path does not return false.
        const qint32 expected = m_irda.BinaryLength();
        m_irda.setBinaryLength(0);
        m_irda.Output(Datas);
        m_irda.setBinaryLength(expected);
    } else if (!m_mscComm.Output(Datas)) {
        m_status = LinkStatus::Failed;
        return false;
    }
    emit StsTransmit();
    m_replyReceived = false;
    m_answerReceived = false;
    m_lastFrame = Datas;
    // Only EOT-ended frames are requests; ETB continuations leave the request a reply must answer
    // as it was.
    if (Datas.endsWith(EOT))
        m_lastRequest = RequestText(Datas);
    // A send starts a new count only when it is an EOT request with InitFlag; resends and
    // continuations add to the current request's count.
    CountFrameSent(Datas.endsWith(EOT) && InitFlag);
    m_replyCountdown = m_timeoutTicks;
    // Only a first send resets the retry counter; a resend keeps counting.
    if (InitFlag)
        m_retryCounter = 0;
    WriteSerialLog(modMain::LoadMessage(5552, TextCodec::decode(RenderControlChars(Datas))));
    return true;
}

// ---- Read command table ------------------------------------------------------------------------------

const std::array<QByteArray, uclTnif::ReadCommandSlots> &uclTnif::ReadCommandTable()
{
    // The table is built once, on the first call, by the lambda.
    static const std::array<QByteArray, ReadCommandSlots> table = [] {
        std::array<QByteArray, ReadCommandSlots> t;
        const std::pair<int, const char *> named[] = {
            {0, "VP,R,"},  {1, "XZ,R,"},  {2, "XS,R,****"}, {3, "IN,R,"},  {5, "HC,R,"},
            {7, "AP,R,"},  {8, "XP,R,"},  {10, "SD,R,"},    {11, "SM,R,"}, {12, "SC,R,"},
            {15, "XB,R,"}, {16, "XW,R,"}, {17, "XT,R,"},    {25, "HA,R,"}, {26, "VS,R,"},
            {39, "SJ,R,"}, {40, "SG,R,"}, {43, "CP,R,"},    {45, "UQ,R,"}, {48, "AF,R,"},
        };
        // Named slots take fixed commands; slots never written, such as 4 and 6, stay empty and
        // are skipped.
        for (const auto &[slot, text] : named)
            t[size_t(slot)] = text;
        // Slots 49..176 hold station reads with a four-digit upper-case hex station: station 10
        // gives "XS,R,000A", station 127 "XS,R,007F". Slots 177..305 stay empty.
        for (int station = 0; station < 128; ++station)
            t[size_t(49 + station)] =
                "XS,R," + QByteArray::number(station, 16).toUpper().rightJustified(4, '0');
        return t;
    }();
    return table;
}
