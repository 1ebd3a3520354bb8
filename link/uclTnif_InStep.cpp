// Every answer belongs to its request. A slow instrument answers after the reply time-out, the
// request goes out again and both answers come; a memory block has no frame to tell whose it is. So
// a text reply ends only the wait of its own command, one that comes when nothing waits is logged
// and dropped, and after anything that may leave an answer on its way (a time-out, a resend, bytes
// nobody asked for) the next request waits until the line has gone quiet, and after a text request until its
// reply time-out has passed too; after a resend it first waits for the answer the resend replaced, as long as
// this instrument takes to answer. A block asked on such a line is kept only when nothing follows it.

#include "link/uclTnif.h"

#include "core/TextCodec.h"
#include "link/CommandRules.h"
#include "link/MemoryDump.h"

#include <QStringList>
#include <QTimer>

#include <cmath>

namespace
{
// How long an instrument takes to start answering a request, at most.
constexpr double InstrumentReplyMilliseconds = 300.0;
// The longest answer the line may carry at once: a block and a stray one before it.
constexpr double LongestAnswerBytes = 2.0 * MemoryDump::BlockSize;
constexpr double DefaultBitsPerSecond = 9600.0;

// Bits one byte takes on the line of settings such as "921600,n,8,1", and the line's speed.
std::pair<double, double> LineTiming(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = false;
    double speed = parts.value(0).trimmed().toDouble(&ok);
    if (!ok || speed <= 0)
        speed = DefaultBitsPerSecond;
    const int dataBits = parts.value(2).trimmed().toInt(&ok);
    const double stopBits = parts.value(3).trimmed().toDouble();
    const bool parity = parts.value(1).trimmed().compare(QStringLiteral("n"), Qt::CaseInsensitive) != 0;
    const double bits = 1.0 + (ok && dataBits > 0 ? dataBits : 8) + (stopBits > 0 ? stopBits : 1.0) +
                        (parity ? 1.0 : 0.0);
    return {bits, speed};
}

// Every frame of what goes out counts, not only the first: an erase may follow any frame start, with
// its station address or without one.
bool CarriesErase(const QByteArray &bytes)
{
    for (qsizetype at = bytes.indexOf(uclTnif::STX); at >= 0; at = bytes.indexOf(uclTnif::STX, at + 1)) {
        const QByteArray afterStart = bytes.mid(at + 1);
        if (CommandRules::IsErase(afterStart.mid(4)) || CommandRules::IsErase(afterStart))
            return true;
    }
    return false;
}
} // namespace

qint32 uclTnif::QuietTicks()
{
    const auto [bitsPerByte, speed] = LineTiming(PortControlInUse().Settings());
    const double lineMs = LongestAnswerBytes * bitsPerByte * 1000.0 / speed;
    // One tick more: the first tick may come at once.
    return qint32(std::ceil((InstrumentReplyMilliseconds + lineMs) / ProtocolTickMilliseconds)) + 1;
}

bool uclTnif::AwaitingReply() const
{
    return m_status == LinkStatus::ReadWait || m_status == LinkStatus::WriteWait ||
           m_status == LinkStatus::MultiFrame;
}

// The reply echoes the command it answers; a station read answers with the station it was asked.
// A frame too short to hold an echo is left to the parser, which calls it bad.
bool uclTnif::AnswersRequest(const QByteArray &frame) const
{
    if (frame.size() < MinimumReplyLength || frame.at(0) != STX)
        return true;
    return Answers(frame, m_lastRequest);
}

bool uclTnif::Answers(const QByteArray &frame, const QByteArray &request)
{
    if (frame.size() < MinimumReplyLength || frame.at(0) != STX || request.size() < 4 ||
        frame.mid(5, 4) != request.left(4))
        return false;
    const QByteArray asked = request.mid(5);
    if (request.at(3) != 'R' || asked.isEmpty())
        return true;
    const QByteArray data = frame.mid(10);
    if (!data.startsWith(asked) || data.size() == asked.size())
        return false;
    const char after = data.at(asked.size());
    return after == ',' || after == CR || after == ETX;
}

void uclTnif::DiscardFrame(const QString &why)
{
    WriteSerialLog(QStringLiteral("<<< Discarded: %1 >>>").arg(why));
    MarkOutOfStep();
}

void uclTnif::MarkOutOfStep()
{
    m_outOfStep = true;
    ++m_lapses;
}

bool uclTnif::BeginRequest(qint32 quietTicks)
{
    // Whatever an earlier request waited for is no longer waited for.
    if (AwaitingReply() || m_status == LinkStatus::BlockWait)
        m_status = LinkStatus::ConnectedIdle;
    m_neverQuiet = false;
    PumpReception();
    WaitForOwedAnswer();
    if (!m_outOfStep)
        return true;
    WriteSerialLog(QStringLiteral("<<< Line out of step: waiting for it to go quiet >>>"));
    const qint32 answerable = TicksTextMayBeAnswered();
    const qint32 limit = qMax(QuietTicks() * 4, qint32(m_timeoutTicks) * (m_retry + 1)) + answerable;
    if (!WaitForQuiet(limit, quietTicks, answerable)) {
        if (m_cancel) {
            m_status = LinkStatus::Cancelled;
            return false;
        }
        WriteSerialLog(QStringLiteral("<<< The line did not go quiet >>>"));
        m_neverQuiet = true;
        m_status = LinkStatus::Failed;
        return false;
    }
    m_outOfStep = false;
    m_receiveBuffer.clear();
    return true;
}

// What came may have paid an answer the count still owed (a copy of an answer, a frame of that text nobody asked
// for), and an instrument may answer a resend before the request it repeats: until a reply time-out has passed
// since the last frame went out, a text request sent before may still be answered. A block has no frame a text
// read could take, and a connect probe's answer is no read's.
qint32 uclTnif::TicksTextMayBeAnswered() const
{
    if (m_lastRequest.isEmpty() || m_lastRequest.startsWith("EP,R,") || m_lastRequest.startsWith("RC,R,"))
        return 0;
    return qMax(0, qint32(m_timeoutTicks) - m_ticksSinceSend);
}

// A block has no frame to owe. An exchange that heard nothing had no instrument answering it. A request lost on
// its way owes nothing, and nothing tells it from an answer lost or late: one answer at most is owed late for a
// request text, for as long as an exchange may wait for its answers (its time-out at every send), so a lost
// request costs the next exchange of that text within that time one resend, never more.
void uclTnif::NoteAnswersOwedLate()
{
    if (m_framesSent > m_framesHeard && m_framesHeard > 0 && m_linkState == LinkState::Connected &&
        !m_lastRequest.startsWith("EP,R,"))
        m_answersOwedLate[m_lastRequest] = qMax(1, qint32(m_timeoutTicks) * (m_retry + 1));
    m_framesHeard = qMax(m_framesHeard, m_framesSent);
}

QByteArray uclTnif::PaysAnswerOwedLate(const QByteArray &frame)
{
    for (auto owed = m_answersOwedLate.begin(); owed != m_answersOwedLate.end(); ++owed) {
        if (!Answers(frame, owed.key()))
            continue;
        const QByteArray request = owed.key();
        m_answersOwedLate.erase(owed);
        return request;
    }
    return {};
}

bool uclTnif::WholeReply(const QByteArray &frame)
{
    // STX, "0001", the echo and its comma: the acknowledgement character of a write or poll reply follows.
    constexpr qsizetype AckAt = 10;
    const qsizetype end = frame.size() - 4;
    if (end < 1 || frame.at(0) != STX || frame.at(end) != ETX)
        return false;
    for (qsizetype at = 1; at < end; ++at) {
        const auto c = static_cast<unsigned char>(frame.at(at));
        if ((c < 0x20 || c == 0x7F) && c != CR && c != LF && at != AckAt)
            return false;
    }
    return true;
}

// A new request starts the count of the frames that may answer it; a continuation or a resend adds one.
void uclTnif::CountFrameSent(bool newRequest)
{
    m_ticksSinceSend = 0;
    if (!newRequest) {
        ++m_framesSent;
        return;
    }
    m_ticksSinceRequest = 0;
    m_framesSent = 1;
    m_framesHeard = 0;
    m_resentRequest = false;
}

void uclTnif::SendAgain(const QByteArray &frame)
{
    if (DataSend(frame, false))
        m_resentRequest = true;
}

bool uclTnif::AnswerOwed() const
{
    return m_resentRequest && m_framesHeard < m_framesSent;
}

// The answer a resend replaced is on its way for as long as this instrument takes to answer: a request
// sent before would take it for its own, a block request would store it as the block.
void uclTnif::WaitForOwedAnswer()
{
    if (!AnswerOwed())
        return;
    WriteSerialLog(QStringLiteral("<<< An answer is still owed: waiting for it >>>"));
    const qint32 owedTicks = OwedAnswerTicks();
    if (m_protocolTimer->isActive())
        WaitWhile([this, owedTicks] { return AnswerOwed() && m_ticksSinceSend < owedTicks && !m_cancel; });
    PumpReception();
    // Later than this instrument ever answered, yet an instrument answers in order: still owed.
    if (AnswerOwed() && !m_cancel)
        NoteAnswersOwedLate();
    m_resentRequest = false;
}

// An instrument slower than the reply time-out answers a resend as late as it answered the request: the
// wait lasts as long as the slowest answer measured from its request's first send, and a quiet time more
// for the instrument's own unevenness. Bounded without a cap of its own: an answer is measured only while
// its exchange still waits, at most Timeout x (Retry + 1), so one later than that never lengthens a wait.
qint32 uclTnif::OwedAnswerTicks()
{
    return qMax(qint32(m_timeoutTicks), m_slowestAnswerTicks + QuietTicks());
}

// Measured from the request's first send: an answer after a resend may be the request's own, late.
void uclTnif::NoteAnswerTime()
{
    if (m_linkState == LinkState::Connected &&
        (m_status == LinkStatus::ReadWait || m_status == LinkStatus::WriteWait))
        m_slowestAnswerTicks = qMax(m_slowestAnswerTicks, m_ticksSinceRequest);
}

bool uclTnif::WaitForQuiet(qint32 limitTicks, qint32 quietTicks, qint32 notBeforeTicks)
{
    if (!m_protocolTimer->isActive()) {
        PumpReception();
        return true;
    }
    const qint32 quiet = quietTicks > 0 ? quietTicks : QuietTicks();
    qint32 silent = 0;
    qint32 total = 0;
    qint64 heard = m_bytesHeard;
    const auto counting = connect(m_protocolTimer, &TickSource::tick, this, [&] {
        ++total;
        if (m_bytesHeard != heard) {
            heard = m_bytesHeard;
            silent = 0;
        } else {
            ++silent;
        }
    });
    WaitWhile([&] { return (silent < quiet || total < notBeforeTicks) && total < limitTicks && !m_cancel; });
    disconnect(counting);
    PumpReception();
    return silent >= quiet && total >= notBeforeTicks && m_bytesHeard == heard;
}

// Within a read of blocks the instrument answers one block request at a time, so what a lapse left behind
// (the owed answer a copy pushed back, the rest of a block a stray byte shifted) follows at the pace of its
// blocks, not after the reply time a text request may take: a quiet of the slowest block's time and two ticks
// (one may come at once) shows it. The full quiet stays for the read's first request, after whatever
// exchange came before.
qint32 uclTnif::BlockQuietTicks()
{
    return qMin(QuietTicks(), m_slowestBlockTicks + 2);
}

bool uclTnif::StaysQuietAfterBlock(qint64 heardWithTheBlock)
{
    const bool quiet = WaitForQuiet(QuietTicks() + BlockQuietTicks(), BlockQuietTicks());
    if (quiet) {
        m_outOfStep = false;
        m_receiveBuffer.clear();
    }
    return quiet && m_bytesHeard == heardWithTheBlock;
}

qint64 uclTnif::BriefQuietMs()
{
    const qint64 fullQuiet = qint64(QuietTicks()) * m_protocolTimer->interval();
    return qMin(fullQuiet, m_slowestBlockMs + 2 * m_protocolTimer->resolutionMs());
}

bool uclTnif::StaysQuietBriefly(qint64 heardWithTheBlock)
{
    const qint64 quietMs = BriefQuietMs();
    const bool quiet = WaitForQuietMs(qint64(QuietTicks()) * m_protocolTimer->interval() + quietMs, quietMs);
    if (quiet) {
        m_outOfStep = false;
        m_receiveBuffer.clear();
    }
    return quiet && m_bytesHeard == heardWithTheBlock;
}

// On the program's clock the wait wakes every millisecond; on a clock of whole ticks it moves with the ticks.
bool uclTnif::WaitForQuietMs(qint64 limitMs, qint64 quietMs)
{
    if (!m_protocolTimer->isActive()) {
        PumpReception();
        return true;
    }
    const qint64 start = m_protocolTimer->elapsedMs();
    qint64 now = start;
    qint64 changed = start;
    qint64 heard = m_bytesHeard;
    QTimer wake;
    wake.start(1);
    WaitWhile([&] {
        now = m_protocolTimer->elapsedMs();
        if (m_bytesHeard != heard) {
            heard = m_bytesHeard;
            changed = now;
        }
        return now - changed < quietMs && now - start < limitMs && !m_cancel;
    });
    PumpReception();
    return now - changed >= quietMs && m_bytesHeard == heard;
}

bool uclTnif::RepeatsAnswerBefore(qint16 block) const
{
    return !m_read.lastAnswer.isEmpty() &&
           m_readImage.mid(qint64(block) * MemoryDump::BlockSize, MemoryDump::BlockSize) == m_read.lastAnswer;
}

// A block that was not had in step leaves nothing of it in the image: erased, as if never read.
void uclTnif::BlankBlock(qint16 block)
{
    HoldReadBytes(qint64(block) * MemoryDump::BlockSize, QByteArray(MemoryDump::BlockSize, '\xFF'));
    if (!WritesImage())
        return;
    if (!ImageReady(m_binDumpPath) ||
        !m_image.WriteAt(qint64(block) * MemoryDump::BlockSize, QByteArray(MemoryDump::BlockSize, '\xFF')))
        ImageNotWritten(m_binDumpPath, m_image.Reason());
}

QByteArray uclTnif::RequestText(const QByteArray &frame)
{
    const qsizetype end = frame.indexOf(ETX);
    if (!frame.startsWith(STX) || !frame.endsWith(EOT) || end <= 5)
        return {};
    return frame.mid(5, end - 5);
}

bool uclTnif::EraseAllowed(const QByteArray &frame) const
{
    return m_clearPassInUse || !CarriesErase(frame);
}

// Whole frames only, one after another: STX, text without a frame start, ETX, two checksum characters and
// EOT or ETB. A part of a frame would join the next send into a frame no check saw whole.
bool uclTnif::WholeFrames(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (bytes.at(at) != STX)
            return false;
        qsizetype end = at + 1;
        while (end < bytes.size() && bytes.at(end) != EOT && bytes.at(end) != ETB) {
            if (bytes.at(end) == STX)
                return false;
            ++end;
        }
        // STX, ETX, two checksum characters and the terminator at least.
        if (end >= bytes.size() || end - at < 4 || bytes.at(end - 3) != ETX)
            return false;
        at = end + 1;
    }
    return !bytes.isEmpty();
}
