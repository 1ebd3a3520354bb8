/*
 * Plays the instrument at the far end of the serial line. Host bytes are buffered, cut into frames
 * at each EOT or ETB, checked, and answered from a memory image, a settings table and a few public
 * fields. Answers reach the host through m_host, either at once, after event-loop passes, after
 * clock ticks or timers, or held until a later request. Faults queued by injectFault, and random
 * ones optionally drawn for block answers, change what is sent. Powering off drops held answers
 * and stops replies.
 */
#include "testsupport/SimInstrument.h"

#include "core/TextCodec.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"

#include <QTimer>

#include <utility>

namespace
{
// Turns of the event loop the instrument takes to answer after a slow answer: less than the time the
// program lets the line go quiet.
constexpr int UsualAnswerPasses = 2;

// Pads with spaces or cuts to exactly width characters: "ABC" at 5 gives "ABC  ".
QString padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}
} // namespace

// Memory starts filled with 0xFF. Analog value i is 0x100 × (i + 1) in four uppercase hex digits:
// i = 0 gives "0100" and i = 7 gives "0800".
SimInstrument::SimInstrument(QObject *parent) : QObject(parent), m_memory(MemorySize, char(0xFF))
{
    for (int i = 0; i < StationCount; ++i)
        stations[size_t(i)] = QStringLiteral("STATION %1").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i)
        analogValues[size_t(i)] =
            QStringLiteral("%1").arg(0x100 * (i + 1), 4, 16, QLatin1Char('0')).toUpper();
    resetSettings();
}

SimInstrument::~SimInstrument() = default;

void SimInstrument::resetSettings()
{
    // These are the values that reads return until a write changes them; a finished UX operation
    // restores them.
    settings = {
        {"AP", QStringLiteral("0")}, {"XP", QStringLiteral("003C")},     {"SD", QStringLiteral("1")},
        {"SM", QStringLiteral("0")}, {"SC", QStringLiteral("001E")},     {"XB", QStringLiteral("000A")},
        {"XW", QStringLiteral("1")}, {"XT", QStringLiteral("001E")},     {"SJ", QStringLiteral("1")},
        {"SG", QStringLiteral("0")}, {"CP", QStringLiteral("00000032")}, {"UQ", QStringLiteral("1")},
        {"AF", QStringLiteral("1")}, {"LP", QStringLiteral("0")},        {"AM", QStringLiteral("1")},
        {"AT", QStringLiteral("1")}, {"BU", QStringLiteral("2,1,0,1")},  {"WB", QStringLiteral("0,0,0")},
    };
}

void SimInstrument::setMemory(const QByteArray &image)
{
    // A shorter image is padded with 0xFF and a longer one is cut, so every block index accepted
    // by a read lies inside memory.
    m_memory = image.left(MemorySize);
    if (m_memory.size() < MemorySize)
        m_memory.append(QByteArray(MemorySize - m_memory.size(), char(0xFF)));
}

QDateTime SimInstrument::clock() const
{
    return QDateTime::currentDateTime().addSecs(clockOffsetSeconds);
}

void SimInstrument::clearLog()
{
    // Only the request logs and the malformed count are cleared; queued faults and held answers
    // stay.
    m_requests.clear();
    m_continuations.clear();
    m_malformed = 0;
}

void SimInstrument::powerOn()
{
    m_powered = true;
    if (m_host)
        m_host->setModemLines(true, true);
}

void SimInstrument::powerOff()
{
    // Drops the listing in progress and every answer held for later, so none of them arrives after
    // a later power-on.
    m_powered = false;
    m_listingCurrent = -1;
    m_held.clear();
    m_heldForAlike.clear();
    m_copyForNext.clear();
    if (m_host)
        m_host->setModemLines(false, false);
}

void SimInstrument::injectFault(Fault fault, const QByteArray &command, int count, int param, int skip)
{
    m_faults.append({fault, command, count, param, skip});
}

std::optional<SimInstrument::PendingFault> SimInstrument::takeFault(const QByteArray &text)
{
    // The first queued fault whose command prefixes the request applies. skip lets that many
    // matching requests pass first, and count is how many it then hits. With skip 1 and count 2,
    // the first match passes, the next two take the fault, and then it is removed.
    for (int i = 0; i < m_faults.size(); ++i) {
        PendingFault &f = m_faults[i];
        if (!text.startsWith(f.command))
            continue;
        if (f.skip > 0) {
            --f.skip;
            continue;
        }
        const PendingFault taken = f;
        if (--f.count <= 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

// ---- Frames in ---------------------------------------------------------------------------------------

void SimInstrument::receive(const QByteArray &bytes)
{
    // Bytes may arrive in pieces. A frame ends at whichever of EOT or ETB comes first, and a tail
    // with neither waits for more bytes.
    m_input += bytes;
    while (true) {
        const int eot = m_input.indexOf(uclTnif::EOT);
        const int etb = m_input.indexOf(uclTnif::ETB);
        int end = eot < 0 ? etb : (etb < 0 ? eot : qMin(eot, etb));
        if (end < 0)
            return;
        const QByteArray frame = m_input.left(end + 1);
        m_input.remove(0, end + 1);
        handleFrame(frame);
    }
}

void SimInstrument::handleFrame(const QByteArray &frame)
{
    const int n = frame.size();
    // The frame is STX, "0001", the text, ETX, a two-character checksum over everything before it,
    // then the terminator. So 9 bytes means an empty text, and the text is the n - 9 bytes from
    // offset 5. A bad frame is only counted and never answered.
    const bool wellFormed = n >= 9 && frame.at(0) == uclTnif::STX && frame.mid(1, 4) == "0001" &&
                            frame.at(n - 4) == uclTnif::ETX &&
                            frame.mid(n - 3, 2) == uclTnif::Checksum(frame.left(n - 3));
    if (!wellFormed) {
        ++m_malformed;
        return;
    }
    const QByteArray text = frame.mid(5, n - 9);
    if (frame.back() == uclTnif::ETB)
        handleContinuation(text);
    else
        handleRequest(text);
}

void SimInstrument::handleContinuation(const QByteArray &text)
{
    // Every continuation is logged, but one is answered only while powered and after EF,R started
    // a listing.
    m_continuations << text;
    if (!m_powered || m_listingCurrent < 0)
        return;
    // Text ending in ACK moves on to the next frame, and any other text resends the current one.
    // An ACK after the last frame gets no answer.
    if (text.endsWith(uclTnif::ACK)) {
        if (m_listingCurrent + 1 >= listingFrames)
            return;
        ++m_listingCurrent;
    }
    send({listingFrame(m_listingCurrent)});
}

// ---- Answers -----------------------------------------------------------------------------------------

void SimInstrument::handleRequest(const QByteArray &text)
{
    // Requests are logged and signalled before the power check, so a test also sees those sent to
    // a switched-off instrument.
    m_requests << text;
    emit requestReceived(text);
    if (!m_powered)
        return;
    // What the instrument still owes goes out before it answers this.
    releaseHeldWhere([](const Held &held) { return held.aheadOfNext; });
    releaseHeldForAlike(text);
    // The copy of the answer before fills this request's wait: its own answer never comes.
    if (!m_copyForNext.isEmpty()) {
        ++m_heldAnswersSent;
        const QList<QByteArray> copy = std::exchange(m_copyForNext, {});
        BlockSent(copy);
        send(copy);
        return;
    }
    // The fault is taken only after held answers are out and no copy filled this request, so a
    // copy-filled request uses up no fault.
    const std::optional<PendingFault> fault = takeFault(text);
    // A request lost on the way (no reply, a line error) never reaches the instrument: nothing changes.
    if (fault && (fault->fault == Fault::NoReply || fault->fault == Fault::LineError)) {
        if (fault->fault == Fault::LineError && m_host)
            m_host->raiseLineError(fault->param);
        return;
    }
    // While this answer is built, any ACK reply becomes a SUB.
    m_subForAck = fault && fault->fault == Fault::SubForAck;
    bool isBlock = false;
    const QByteArray out = answer(text, &isBlock);
    m_subForAck = false;
    // EarlierBlock resends the block answer param places back instead of this one (1 is the last,
    // 2 the one before; only two are kept). EarlierBlockOwnLate resends the last block, then sends
    // this block param units later.
    if (fault && isBlock && (fault->fault == Fault::EarlierBlock || fault->fault == Fault::EarlierBlockOwnLate)) {
        const qsizetype back = fault->fault == Fault::EarlierBlock ? fault->param : 1;
        if (back >= 1 && back <= m_blocksSent.size()) {
            const QList<QByteArray> earlier{m_blocksSent[m_blocksSent.size() - back]};
            ++m_heldAnswersSent;
            BlockSent(earlier);
            send(earlier);
        }
        if (fault->fault == Fault::EarlierBlockOwnLate)
            sendAfter({out}, fault->param);
        return;
    }

    QList<QByteArray> deliveries;
    if (!out.isEmpty())
        deliveries << out;
    if (fault && !out.isEmpty()) {
        switch (fault->fault) {
        case Fault::ShortFrame:
            // The reply holds only the request's code, access and a comma, so "EP,R,0003" gets
            // "EP,R," framed with EOT.
            deliveries = {uclTnif::BuildFrame(text.left(4) + ',', uclTnif::EOT)};
            break;
        case Fault::WrongEcho: {
            QByteArray wrong = out;
            // Bytes 5 and 6 are the first two characters of the echoed command, after STX and
            // "0001".
            wrong[5] = 'Z';
            wrong[6] = 'Z';
            deliveries = {wrong};
            break;
        }
        case Fault::SplitReply: {
            // The split falls at param, else after the first CR, else at half the frame.
            int at = fault->param;
            if (at <= 0)
                at = out.contains(uclTnif::CR) ? out.indexOf(uclTnif::CR) + 1 : out.size() / 2;
            deliveries = {out.left(at), out.mid(at)};
            break;
        }
        case Fault::TwoFrames:
            deliveries = {out + out};
            break;
        case Fault::BlockInPieces:
            if (isBlock) {
                const int piece = fault->param > 0 ? fault->param : 300;
                deliveries.clear();
                for (int at = 0; at < out.size(); at += piece)
                    deliveries << out.mid(at, piece);
            }
            break;
        case Fault::WithheldBlock:
            if (isBlock)
                deliveries.clear();
            break;
        case Fault::LateBytes:
        case Fault::SlowOnce:
            // The answer waits in m_late for the next answered request, and a pending power-off
            // moves with it. SlowOnce also makes that next answer come in usual time.
            m_late += deliveries;
            deliveries.clear();
            m_powerOffAfterLate = std::exchange(m_powerOffAfterReply, false);
            m_answerNextInUsualTime = fault->fault == Fault::SlowOnce;
            break;
        case Fault::SlowAnswer:
            sendAfter(deliveries, fault->param);
            deliveries.clear();
            break;
        case Fault::AnsweredTwice:
        case Fault::AnsweredTwiceAheadOfNext:
            sendAfter(deliveries, fault->param, fault->fault == Fault::AnsweredTwiceAheadOfNext);
            break;
        case Fault::CopyForNext:
            m_copyForNext = deliveries;
            break;
        case Fault::HeldForLaterAlike:
            // Held until param more requests of the same text arrive, with at least one.
            m_heldForAlike.append({text, qMax(1, fault->param), deliveries});
            deliveries.clear();
            break;
        case Fault::FlippedBit: {
            QByteArray flipped = out;
            // param is clamped into the frame, and the low bit of that byte is flipped.
            const int at = qBound(0, fault->param, int(flipped.size()) - 1);
            flipped[at] = char(flipped[at] ^ 0x01);
            deliveries = {flipped};
            break;
        }
        default:
            break;
        }
    }
    const bool held = fault && (fault->fault == Fault::LateBytes || fault->fault == Fault::SlowOnce);
    // Late bytes go out before the next answer that is not itself held, normally in the same
    // delivery. After SlowOnce they go alone, and the answer follows UsualAnswerPasses event-loop
    // passes later, with any pending power-off after it.
    if (!deliveries.isEmpty() && !m_late.isEmpty() && !held) {
        if (std::exchange(m_answerNextInUsualTime, false)) {
            send(std::exchange(m_late, {}));
            const bool off = std::exchange(m_powerOffAfterReply, false) || std::exchange(m_powerOffAfterLate, false);
            sendLater(deliveries, off, UsualAnswerPasses);
            return;
        }
        deliveries = std::exchange(m_late, {}) + deliveries;
        m_powerOffAfterReply = m_powerOffAfterReply || std::exchange(m_powerOffAfterLate, false);
    }
    // Only blocks sent now are remembered for EarlierBlock; an empty delivery such as a withheld
    // block adds nothing.
    if (isBlock)
        BlockSent(deliveries);
    send(deliveries);
    if (!fault && isBlock)
        drawBlockFault(deliveries);
    // After an RO write, power goes off only once its reply is out.
    if (m_powerOffAfterReply) {
        m_powerOffAfterReply = false;
        powerOff();
    }
}

void SimInstrument::BlockSent(const QList<QByteArray> &deliveries)
{
    const QByteArray block = deliveries.join();
    if (block.isEmpty())
        return;
    m_blocksSent.append(block);
    // The last two block answers are kept, each joined back from its pieces.
    while (m_blocksSent.size() > 2)
        m_blocksSent.removeFirst();
}

void SimInstrument::drawBlockFaults(int rate, quint32 seed, int afterUnits, Drawn kinds)
{
    m_drawRate = rate;
    m_drawAfterUnits = afterUnits;
    m_drawKinds = kinds;
    m_draws.seed(seed);
}

// The draws go in one order on every build: whether, then which, then the stray byte's value.
void SimInstrument::drawBlockFault(const QList<QByteArray> &answer)
{
    // One answer in rate draws a fault on average, and rate 0 turns drawing off.
    if (m_drawRate <= 0 || answer.isEmpty() || m_draws.bounded(m_drawRate) != 0)
        return;
    // Only CopyOrStray draws between a second copy and a stray byte; other kinds always send a
    // stray byte. Either one is released ahead of the next request if it is still held then.
    const bool copy = m_drawKinds == Drawn::CopyOrStray && m_draws.bounded(2) == 0;
    if (copy) {
        ++m_drawnCopies;
        sendAfter(answer, m_drawAfterUnits, true);
        return;
    }
    ++m_drawnStrays;
    sendAfter({QByteArray(1, char(m_draws.bounded(256)))}, m_drawAfterUnits, true);
}

void SimInstrument::send(const QList<QByteArray> &deliveries)
{
    if (m_host && !deliveries.isEmpty())
        m_host->deliver(deliveries);
}

void SimInstrument::sendLater(const QList<QByteArray> &deliveries, bool powerOffAfter, int passes)
{
    // Each pass re-posts itself on a zero timer, so passes = 2 sends two event-loop turns later,
    // and nothing at all if power went off meanwhile.
    if (passes > 0) {
        QTimer::singleShot(0, this, [this, deliveries, powerOffAfter, passes] { sendLater(deliveries, powerOffAfter, passes - 1); });
        return;
    }
    if (!m_powered)
        return;
    send(deliveries);
    if (powerOffAfter)
        powerOff();
}

// Replaces any earlier clock's connection. Each tick then counts down the answers held for ticks
// (id 0) and sends those that reach zero. With no clock, sendAfter uses timers.
void SimInstrument::setClock(TickSource *clock)
{
    if (m_clock)
        disconnect(m_clock, nullptr, this, nullptr);
    m_clock = clock;
    if (!clock)
        return;
    // Those of real time go out by their timer.
    connect(clock, &TickSource::tick, this,
            [this] { releaseHeldWhere([](Held &held) { return held.id == 0 && --held.ticksLeft <= 0; }); });
}

void SimInstrument::releaseHeldWhere(const std::function<bool(Held &)> &due)
{
    // Taken out before sending: a delivery may run the event loop no further, but a test's handler of it might
    // inject or hold more.
    QList<QList<QByteArray>> taken;
    for (int i = 0; i < m_held.size();) {
        if (due(m_held[i])) {
            taken << m_held.takeAt(i).deliveries;
            continue;
        }
        ++i;
    }
    for (const QList<QByteArray> &deliveries : std::as_const(taken))
        releaseHeld(deliveries);
}

// With a clock and a positive delay, the answer waits that many ticks; otherwise units are
// milliseconds of a timer. An answer due ahead of the next request is also kept in m_held under a
// nonzero id, so the timer or the next request releases it, whichever comes first.
void SimInstrument::sendAfter(const QList<QByteArray> &deliveries, int units, bool aheadOfNext)
{
    if (deliveries.isEmpty())
        return;
    if (m_clock && units > 0) {
        m_held.append({units, deliveries, aheadOfNext});
        return;
    }
    if (!aheadOfNext) {
        QTimer::singleShot(qMax(units, 0), this, [this, deliveries] { releaseHeld(deliveries); });
        return;
    }
    // Ids start at 1, so ticks, which release only id 0, never count these down.
    const quint64 id = ++m_lastHeldId;
    m_held.append({0, deliveries, true, id});
    QTimer::singleShot(qMax(units, 0), this,
                       [this, id] { releaseHeldWhere([id](const Held &held) { return held.id == id; }); });
}

void SimInstrument::releaseHeldForAlike(const QByteArray &text)
{
    // Each request of the held text counts down, and at zero the held answer goes out before that
    // request's own answer. The holding request is not counted, so param 2 releases on the second
    // later request of that text.
    for (int i = 0; i < m_heldForAlike.size();) {
        HeldForAlike &held = m_heldForAlike[i];
        if (held.text != text || --held.requestsLeft > 0) {
            ++i;
            continue;
        }
        releaseHeld(m_heldForAlike.takeAt(i).deliveries);
    }
}

void SimInstrument::releaseHeld(const QList<QByteArray> &deliveries)
{
    if (!m_powered)
        return;
    ++m_heldAnswersSent;
    send(deliveries);
}

QByteArray SimInstrument::reply(const QByteArray &echo, const QString &data) const
{
    return uclTnif::BuildFrame(echo + ',' + TextCodec::encode(data), uclTnif::EOT);
}

QByteArray SimInstrument::ackReply(const QByteArray &echo, bool finished) const
{
    // SUB answers an operation that is still running, or any ACK while SubForAck holds.
    const char ack = (finished && !m_subForAck) ? uclTnif::ACK : uclTnif::SUB;
    return uclTnif::BuildFrame(echo + ',' + ack, uclTnif::EOT);
}

QByteArray SimInstrument::answer(const QByteArray &text, bool *isBlock)
{
    // A request reads "CC,A,params": a two-character code, an access letter, then parameters;
    // anything else is not answered.
    if (text.size() < 5 || text.at(2) != ',' || text.at(4) != ',')
        return {};
    const QByteArray code = text.left(2);
    const char access = text.at(3);
    const QByteArray params = text.mid(5);
    if (code == "EP" && access == 'R') {
        bool ok = false;
        // Block reads need exactly four hex digits in range: "0003" answers the raw BlockSize
        // bytes from 3 × BlockSize, with no frame built around them.
        const int block = params.toInt(&ok, 16);
        if (!ok || params.size() != 4 || block < 0 || block >= MemorySize / BlockSize)
            return {};
        *isBlock = true;
        return m_memory.mid(block * BlockSize, BlockSize);
    }
    if (code == "EF" && access == 'R') {
        m_listingCurrent = 0;
        return listingFrame(0);
    }
    switch (access) {
    case 'R':
        return answerRead(code, params);
    case 'W':
        return answerWrite(code, params, uclTnif::BuildFrame(text, uclTnif::EOT));
    case 'C':
        return answerOperation(code, access, params);
    default:
        return {};
    }
}

QByteArray SimInstrument::answerRead(const QByteArray &code, const QByteArray &params)
{
    const QByteArray echo = code + ",R";
    if (code == "RC")
        return reply(echo, connectText);
    if (code == "VP")
        return reply(echo, QString::number(romNumber));
    if (code == "VS")
        return reply(echo, checkSum);
    if (code == "IN")
        return reply(echo, padded(serialNo, 20));
    if (code == "XZ")
        return reply(echo, padded(userId, 16));
    if (code == "XS") {
        // The **** key reads the instrument's own station. A hex index reads that entry: "0005"
        // answers "0005", CR, then the name padded to 16.
        if (params == "****")
            return reply(echo, QStringLiteral("****,") + padded(stationId, 16));
        bool ok = false;
        const int k = params.toInt(&ok, 16);
        if (!ok || k < 0 || k >= StationCount)
            return {};
        return reply(echo,
                     QString::fromLatin1(params) + QChar(uclTnif::CR) + padded(stations[size_t(k)], 16));
    }
    if (code == "HC")
        return reply(echo, clock().toString(QStringLiteral("yyMMddHHmmss")));
    if (code == "HA") {
        QString data;
        for (const QString &v : analogValues)
            data += v + QChar(uclTnif::CR);
        return reply(echo, data + analogReal);
    }
    if (code == "SO")
        return reply(echo, latestCalibration);
    if (code == "SA")
        return reply(echo, autoCalibration);
    if (code == "GJ") {
        // The gas definition is followed by four unused fields of 25 asterisks.
        const QString unused(25, QLatin1Char('*'));
        return reply(echo, QStringList{gasDefinition, unused, unused, unused, unused}.join(QLatin1Char(',')));
    }
    if (code == "DN")
        return reply(echo, liveReadings);
    // Any other code in the settings table reads its value; unknown codes get no answer.
    if (settings.contains(code))
        return reply(echo, settings.value(code));
    return {};
}

QByteArray SimInstrument::answerWrite(const QByteArray &code, const QByteArray &params,
                                      const QByteArray &frame)
{
    const QByteArray echo = code + ",W";
    const QString value = TextCodec::decode(params);
    if (code == "XZ") {
        userId = value.trimmed();
        return reply(echo, value);
    }
    if (code == "IN") {
        serialNo = value.trimmed();
        return reply(echo, value);
    }
    if (code == "XS") {
        // The key before the first comma picks the instrument's own station (****) or a hex index;
        // an out-of-range index is echoed but stored nowhere.
        const QString key = value.section(QLatin1Char(','), 0, 0);
        const QString name = value.section(QLatin1Char(','), 1);
        bool ok = false;
        const int k = key.toInt(&ok, 16);
        if (key == QLatin1String("****"))
            stationId = name.trimmed();
        else if (ok && k >= 0 && k < StationCount)
            stations[size_t(k)] = name.trimmed();
        return reply(echo, value);
    }
    if (code == "GJ") {
        gasDefinition = value;
        return reply(echo, value);
    }
    if (code == "HC") {
        // "20" is put before the two-digit year. A valid time sets the offset from now, an invalid
        // one leaves it as it was, and the answer is the request frame itself.
        const QDateTime set =
            QDateTime::fromString(QStringLiteral("20") + value, QStringLiteral("yyyyMMddHHmmss"));
        if (set.isValid())
            clockOffsetSeconds = QDateTime::currentDateTime().secsTo(set);
        return frame;
    }
    if (code == "DW")
        return ackReply(echo, true);
    if (code == "A1" || code == "A2" || code == "SA" || code == "AS" || code == "AW") {
        // Only the first comma field is echoed, and only SA stores it.
        const QString first = value.section(QLatin1Char(','), 0, 0);
        if (code == "SA")
            autoCalibration = first;
        return reply(echo, first);
    }
    if (code == "RO") {
        m_powerOffAfterReply = true;
        return ackReply(echo, true);
    }
    if (code == "XC" || code == "XY" || code == "UX") {
        // Starts the poll count for a clear, plus the erase start time when a test clock is set.
        m_pollsLeft[code] = clearPolls;
        if (eraseClock)
            m_eraseStartedMs = eraseClock();
        return ackReply(echo, true);
    }
    if (code == "SZ") {
        m_pollsLeft[code] = zeroPolls;
        return ackReply(echo, true);
    }
    if (code == "S1")
        return reply(echo, QStringLiteral("0"));
    if (code == "BP")
        return reply(echo, value);
    if (settings.contains(code)) {
        settings[code] = value.trimmed();
        return reply(echo, value);
    }
    return {};
}

QByteArray SimInstrument::answerOperation(const QByteArray &code, char, const QByteArray &)
{
    const QByteArray echo = code + ",C";
    if (code == "XC" || code == "XY" || code == "UX" || code == "SZ") {
        // XC and XY are timed by the erase clock when eraseMs is set; otherwise the polls left
        // from the write count down. With clearPolls 2, two polls answer SUB and the third
        // finishes. A poll with no write before it finds 0 polls left and finishes at once.
        const bool timed = eraseMs >= 0 && eraseClock && code != "SZ" && code != "UX";
        if (timed && eraseClock() - m_eraseStartedMs < eraseMs)
            return ackReply(echo, false);
        int &left = m_pollsLeft[code];
        if (!timed && left > 0) {
            --left;
            return ackReply(echo, false);
        }
        // SZ answers zeroResult instead of an ACK and changes nothing.
        if (code == "SZ")
            return reply(echo, zeroResult);
        finishOperation(code);
        return ackReply(echo, true);
    }
    if (code == "S2")
        return reply(echo, QStringLiteral("0"));
    return {};
}

void SimInstrument::finishOperation(const QByteArray &code)
{
    // XC erases all memory, XY erases the first 0x10000 bytes (65,536), and UX restores the
    // default settings.
    if (code == "XC")
        m_memory.fill(char(0xFF));
    else if (code == "XY")
        m_memory.replace(0, 0x10000, QByteArray(0x10000, char(0xFF)));
    else if (code == "UX")
        resetSettings();
}

QByteArray SimInstrument::listingFrame(int index) const
{
    // Frame i carries "00,<i+1>,00," and then 128 memory bytes from i × 128 as uppercase hex (256
    // characters). Every frame but the last ends with ETB, and the last one ends with EOT.
    const QString data = QStringLiteral("00,%1,00,").arg(index + 1) +
                         QString::fromLatin1(m_memory.mid(index * 128, 128).toHex().toUpper());
    const char terminator = index + 1 < listingFrames ? uclTnif::ETB : uclTnif::EOT;
    return uclTnif::BuildFrame("EF,R," + data.toLatin1(), terminator);
}
