#include "link/uclTnif.h"

#include "core/Messages.h"
#include "core/TextCodec.h"
#include "link/CommandRules.h"
#include "link/LogClock.h"
#include "link/MemoryDump.h"

namespace
{
// Catalogue lines of the serial line errors.
int lineErrorMessage(int code)
{
    switch (code) {
    case LineError::Break:
        return 5542;
    case LineError::Framing:
        return 5543;
    case LineError::Overrun:
        return 5544;
    case LineError::ReceiveOverflow:
        return 5545;
    case LineError::Parity:
        return 5546;
    case LineError::SendBufferFull:
        return 5547;
    case LineError::DeviceControl:
        return 5548;
    default:
        return 0;
    }
}
} // namespace

void uclTnif::PumpReception()
{
    PortControlInUse().pumpTransport();
}

// A tick never receives itself: a handler raised from the reception (InstrumentConnected) may wait a long
// time, and a timer does not fire again while its own handler runs.
void uclTnif::ScheduleDeferredPump()
{
    if (m_pumpScheduled || PortControlInUse().InBufferCount() <= 0)
        return;
    m_pumpScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpScheduled = false;
            PumpReception();
        },
        Qt::QueuedConnection);
}


// ---- Serial port -------------------------------------------------------------------------------------

void uclTnif::OnSerialEvent(int code)
{
    if (!m_mscComm.PortOpen())
        return;
    switch (code) {
    case PortControl::EventData:
        ReceiveSerialData();
        break;
    case QVComm::EventCts:
    case QVComm::EventDsr:
        HandleLinesChanged();
        break;
    case PortControl::EventPortLost:
        HandlePortLost();
        break;
    default:
        HandleSerialLineError(code);
        break;
    }
}

void uclTnif::ReceiveSerialData()
{
    const QByteArray bytes = m_mscComm.Input();
    if (bytes.isEmpty())
        return;
    emit StsTransmit();
    m_replyReceived = true;
    m_receivedBytes = bytes;
    m_bytesHeard += bytes.size();
    if (m_status != LinkStatus::BlockWait && !AwaitingReply())
        MarkOutOfStep();
    if (m_status != LinkStatus::BlockWait)
        m_receiveBuffer += TakeReceivedBytes();
    if (m_cancel) {
        m_status = LinkStatus::Cancelled;
        m_receiveBuffer.clear();
        return;
    }
    if (m_status == LinkStatus::BlockWait)
        StoreBlockPiece(bytes);
    CutFrames(false);
}

// A piece is written where it belongs as soon as it arrives. Bytes past the end of the block are no
// part of it: they are dropped, never written over the next block or past the image's end, and they
// tell that the line is out of step (something stood before the block), so the block is not kept.
void uclTnif::StoreBlockPiece(const QByteArray &bytes)
{
    const qint32 room = qMax(0, m_blockSize - m_blockBytes);
    if (bytes.size() > room)
        MarkOutOfStep();
    const QByteArray piece = bytes.left(room);
    // Held in memory whatever becomes of the file; a block outside a read of blocks has no memory image.
    const bool held = HoldReadBytes(m_blockOffset, piece);
    const bool written = WritesImage() && ImageReady(m_binDumpPath) && m_image.WriteAt(m_blockOffset, piece);
    m_blockOffset += piece.size();
    m_blockBytes += piece.size();
    BlockStored(written, held);
}

// Bytes that reached the port before the lines changed belong to the state before the change: an
// instrument that answers and switches off at once has its answer read before its departure.
void uclTnif::HandleLinesChanged()
{
    ReceiveSerialData();
    if (!m_mscComm.PortOpen())
        return;
    const int lines = m_mscComm.ModemStatus();
    m_retryCounter = 0;
    m_probeAgainTicks = 0;
    m_probingAgain = false;
    if (lines & (QVComm::StatusCts | QVComm::StatusDsr)) {
        m_linkState = LinkState::Connecting;
        return;
    }
    m_linkState = LinkState::Off;
    m_status = LinkStatus::Done;
    emit InstrumentDisconnected();
}

// Every line error means received or sent data was lost, so each one fails the exchange that is
// waiting (also a full send buffer and a device control error).
void uclTnif::HandleSerialLineError(int code)
{
    const int message = lineErrorMessage(code);
    if (message == 0)
        return;
    if (code == LineError::SendBufferFull && m_linkState == LinkState::Connecting)
        return;
    LogWithDate(message);
    m_status = LinkStatus::Failed;
}

// A port that went away is noticed once: its line goes into the serial log, the operation waiting on
// it fails, the port is closed and the link is off until the port is found again (the tick looks for
// it once per probe period). Bytes that arrived before the loss are still taken.
void uclTnif::HandlePortLost()
{
    ReceiveSerialData();
    LogWithDate(lineErrorMessage(LineError::DeviceControl));
    m_status = LinkStatus::Failed;
    const bool wasConnected = m_linkState == LinkState::Connected;
    m_linkState = LinkState::Off;
    m_receiveBuffer.clear();
    m_mscComm.setPortOpen(false);
    m_portLost = true;
    m_tickCounter = 0;
    if (wasConnected)
        emit InstrumentDisconnected();
    emit PortLost();
}

// ---- Infrared port -----------------------------------------------------------------------------------

void uclTnif::OnInfraredEvent(int code)
{
    switch (code) {
    case PortControl::EventData:
        ReceiveInfraredData();
        break;
    case QvIrDA11::EventConnected:
        if (m_linkState != LinkState::Off)
            return;
        LogWithDate(5550);
        m_retryCounter = 0;
        m_receiveBuffer.clear();
        m_tickCounter = 0;
        m_linkState = LinkState::Connecting;
        break;
    case QvIrDA11::EventSocketError: {
        m_status = LinkStatus::Failed;
        const qint16 error = m_irda.ErrorNumber();
        const DateValue at = Now();
        WriteSerialLog(QStringLiteral("Soket Error[%1](%2)").arg(at.toGeneralDate()).arg(error), at);
        emit IrDAError(error);
        break;
    }
    default:
        m_status = LinkStatus::Failed;
        const DateValue at = Now();
        WriteSerialLog(QStringLiteral("IrDA Error[%1][%2] (%3)")
                           .arg(at.toGeneralDate())
                           .arg(code)
                           .arg(m_irda.ErrorNumber()),
                       at);
        break;
    }
}

void uclTnif::ReceiveInfraredData()
{
    emit StsTransmit();
    m_replyReceived = true;
    if (m_status != LinkStatus::BlockWait && !AwaitingReply())
        MarkOutOfStep();
    if (m_status == LinkStatus::BlockWait) {
        m_bytesHeard += MemoryDump::BlockSize;
        const qint32 at = m_blockOffset + m_blockBytes;
        const bool held = HoldReadBytes(at, m_irda.LastBlock());
        bool written = false;
        if (WritesImage())
            written = ImageReady(m_irda.ImagePath()) && m_irda.StoreBlock(at);
        else
            m_irda.TakeLastBlock();
        m_blockBytes += 512;
        BlockStored(written, held);
    } else {
        const QByteArray text = m_irda.Input();
        m_bytesHeard += text.size();
        m_receiveBuffer += text;
    }
    if (m_cancel) {
        m_status = LinkStatus::Cancelled;
        m_receiveBuffer.clear();
    } else {
        CutFrames(true);
    }
    emit StsIdle();
}

// ---- Frames ------------------------------------------------------------------------------------------

// A frame is cut once its EOT or ETB is in. Text that holds a CR but no frame end yet is the start of
// a reply still arriving: it stays until the rest comes; a reply that never completes is resent by the
// reply time-out, which empties the buffer.
void uclTnif::CutFrames(bool infrared)
{
    while (true) {
        const int end = FindFrameEnd(m_receiveBuffer.indexOf(ETB) + 1, m_receiveBuffer.indexOf(EOT) + 1, 0);
        if (end == 0)
            return;
        QByteArray frame = m_receiveBuffer.left(end);
        WriteSerialLog(modMain::LoadMessage(5549, TextCodec::decode(RenderControlChars(frame))));
        m_receiveBuffer.remove(0, end);
        // Bytes before the frame's start are what is left of something else (an answer cut short,
        // a block nobody asked for): the frame is what follows its last STX.
        if (const qsizetype start = frame.lastIndexOf(STX); start > 0) {
            DiscardFrame(QStringLiteral("%1 bytes before a frame").arg(start));
            frame.remove(0, start);
        }
        // Only a frame that may answer the request pays an answer owed: bytes of a block or noise that
        // happen to hold a frame end do not, nor another command's answer. A whole frame the line spoiled
        // (too short, an echo of no command) does: an answer came.
        const bool spoiled = WholeReply(frame) &&
                             (frame.size() < MinimumReplyLength || !ReplyHandlers().contains(frame.mid(5, 4)));
        if (frame.at(0) == STX && (spoiled || (frame.size() >= MinimumReplyLength && AnswersRequest(frame))))
            ++m_framesHeard;
        if (infrared)
            m_lastInfraredReply = frame;
        HandleFrame(frame, infrared);
    }
}

void uclTnif::HandleFrame(QByteArray frame, bool)
{
    if (const QByteArray earlier = PaysAnswerOwedLate(frame); !earlier.isEmpty()) {
        DiscardFrame(QStringLiteral("the late answer to an earlier %1").arg(QString::fromLatin1(earlier)));
        return;
    }
    if (!AwaitingReply()) {
        DiscardFrame(QStringLiteral("no request waits for it"));
        return;
    }
    if (!AnswersRequest(frame)) {
        DiscardFrame(QStringLiteral("not the answer to %1").arg(QString::fromLatin1(m_lastRequest)));
        return;
    }
    if (frame.size() >= MinimumReplyLength && !WholeReply(frame)) {
        WriteSerialLog(QStringLiteral("<<< Discarded: an answer to %1 with other bytes in it >>>")
                           .arg(QString::fromLatin1(m_lastRequest)));
        HandleBadFrame();
        return;
    }
    NoteAnswerTime();
    const char terminator = frame.back();
    if (!ParseReply(frame)) {
        HandleBadFrame();
        return;
    }
    if (terminator == EOT) {
        m_status = LinkStatus::Done;
        m_answerReceived = true;
    } else
        DataSend(ContinuationFrame(m_lastFrame, ACK, true), true);
}

void uclTnif::HandleBadFrame()
{
    if (m_retryCounter >= m_retry) {
        m_status = LinkStatus::Failed;
        return;
    }
    ++m_retryCounter;
    MarkOutOfStep();
    if (m_status == LinkStatus::ReadWait || m_status == LinkStatus::WriteWait) {
        if (!NeverResent(m_lastFrame))
            SendAgain(m_lastFrame);
        return;
    }
    SendAgain(ContinuationFrame(m_lastFrame, NAK, true));
}

bool uclTnif::NeverResent(const QByteArray &frame) const
{
    return CommandRules::IsNeverResent(RequestText(frame));
}
