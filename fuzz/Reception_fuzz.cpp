// The link's reception against an instrument that answers late, twice, after a later request, out of
// order or not at all, on a line that also carries frames nobody asked for, stray memory bytes and
// noise, with control bytes inside the memory it serves.
//
// The input is the instrument's memory pattern and a list of operations the program makes (identity
// reads into records of their own, the latest calibration, a read through SendAndWait into the link's
// own record, a memory read of several blocks), each with the script of what happens on the line while
// it waits: protocol ticks, the answer to the latest request, another answer to an earlier one (a late
// one, or a copy of one already given), a frame of another command or station, raw memory bytes of any
// length, noise. When a script runs out the instrument answers every request at once, or (when the
// operation asks so) falls silent and only ticks come, so every wait ends by the link's own time-outs.
//
// A memory read is made as the download makes it: the blocks read, the serial number asked, and a read
// that went well proven by reading its blocks again, the other way round first (ProvenRead::Prove, with the
// image and the block requests of each read as the link gives them). The proof is the product's: it says
// whether the read succeeded, never what the oracle expects of a read that did.
//
// The oracle is the line's view, kept apart from the link: the instrument's memory, which requests went
// out, which operation sent each, which answer (each with a value of its own) was sent for which
// request. Frames are built and read here by the protocol's rules, with none of the link's helpers. It
// stops the run when
//  - a memory read succeeds (proven, or its first read alone when nothing disturbed that read) and its
//    blocks in the image are not the memory, byte for byte; or any
//    block outside its range changed; or a read that failed, undisturbed, left in a block a byte that
//    is neither the memory's, blank, nor what was there before that read;
//  - a record holds a value that no answer to a request of the operation lending it was sent with
//    (checked after every operation, for every record, so a late reply into a record that is no
//    longer lent is caught too);
//  - a read reports success while no well-formed answer to its own request came during it, or without
//    the value of such an answer (the serial number after a memory read included);
//  - a memory read is not proven although each of its reads met at most two lapses the link mends by asking
//    again, apart from each other (MendedApartRequests requests or more between them), the instrument
//    answered every other request in time and the memory never changed (it never does here): two such reads
//    hold the memory, so some two must count for each other (of a read of two blocks or more: one block has
//    no other order). A lapse the link
//    mends is one it cannot miss: bytes nobody asked for, or an earlier block's answer, come while a block
//    is awaited and that block's own answer follows them at once (more than a block in its wait); or a
//    block's answer comes once more before the next request (bytes where the line must stay quiet). The
//    line's view alone decides, never the link's count of lapses nor the proof's helpers. Any other event
//    during a read (ticks or a malformed answer while a request waits, bytes while a text reply is awaited,
//    an answer that shifts the blocks after it, a fault on every read, an instrument falling silent) leaves
//    that memory read without this demand.
//
// The instrument is modelled as the link may assume it behaves, apart from the disturbances a memory
// read is proven against:
//  - It answers a request at most once, and an answer comes whole (in pieces, ticks between, nothing
//    else between). A copy of an answer comes only while no later request went out.
//  - A request is no longer answered once the line has carried nothing for QuietSpellTicks and the link
//    then sends a new request (not a resend on a tick), provided a reply time-out has passed since the
//    request (or its resend) went out: an answer still owed after a resend holds the line that long.
//  - Bytes nobody asked for come while a block request is unanswered only when its answer follows
//    them: alone, no count could tell them from the block.
//  - Disturbances: a block answered again after a later request went out, or a block request answered
//    after it was no longer answered. Such an answer takes the place of the block asked then, whose own
//    answer still comes after it (the instrument answers every block, one request late). They come
//    during one read of a memory read's proof only.
//  - Or a fault the instrument repeats on every read of a memory read, whatever order it asks the blocks
//    in: each answer to one block is sent once more in place of the answer to the request after it (or to
//    the one after that, two back, the request between answered as usual: the block's answer is lost). That
//    request is never answered (a copy on every ask), or its answer comes one request late, and so every
//    block's after it (the same late block each time). Two reads made in the same order hold the same
//    wrong bytes; only reads in opposite orders tell them.
//
// Input: the memory pattern byte (its top two bits the memory's shape: MemoryBlock), then operations, each an operation byte (kind (b & 0x7F) % 6; b &
// 0x80: silent after the script), an argument byte (a memory read's: first block a % 8, last block first
// + (a >> 3) % 8; with a & 0x40 a byte f follows: block first + (f & 7) % (blocks read) is sent again on
// every ask, in place of the answer after its own or, when f & 0x40, of the one after that, the answers after
// its copy one request late when f & 0x80), a step count and the steps; a
// step's first byte k chooses (k & 7):
//   0 ticks (1 + k >> 3)        1 the answer to the latest request
//   2 another answer (next byte: which): to an unanswered request, or with k & 0x40 a copy of one given
//   3 a frame of another command (next byte)   4 raw memory bytes (two bytes: block, length)
//   5 noise (length byte, bytes)    6 a malformed answer to the latest request    7 a quiet spell
// Answers go in 1 + (k >> 3 & 3) pieces, with a tick between pieces when k & 0x20.
#include "testsupport/LinkAccessForTests.h"
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"
#include "link/MemoryDump.h"
#include "link/PortTransport.h"
#include "link/ProvenRead.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int Blocks = 8;
// The operation kind that reads the memory.
constexpr int MemoryRead = 5;
constexpr int BlockBytes = 512;
constexpr int MaxOperations = 12;
// Event-loop passes one operation may take after its script ran out: far more than every retry,
// time-out and read again of the link together.
constexpr int PassBound = 40000;
// The line's reply time-out: one second of 100 ms ticks.
constexpr int ReplyTimeoutSeconds = 1;
constexpr int ReplyTimeoutTicks = 10;
// At 115,200 baud, 8 data bits, no parity, one stop bit, the instrument starts an answer within
// 300 ms and the longest answer (a block and a stray one before it) takes 89 ms on the line: four
// ticks, and one more as the first tick may come at once.
const QString LineSpeed = QStringLiteral("115200,n,8,1");
constexpr int QuietSpellTicks = 5;
// Requests between two lapses the link mends for them to count as apart: more than a mend asks again (the
// block that showed the lapse, then up to three blocks around the suspect) and a block taken after it.
constexpr int MendedApartRequests = 8;

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ETB = 0x17;

// VQ_RECEPTION_TRACE=1 in the environment shows the line's view of a replayed input on stderr.
bool Tracing()
{
    static const bool on = qEnvironmentVariableIntValue("VQ_RECEPTION_TRACE") != 0;
    return on;
}
template <typename... Args> void Trace(const char *format, Args... args)
{
    if (Tracing())
        std::fprintf(stderr, format, args...);
}

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "reception oracle: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

// ---- Frames, by the protocol's rules ----

// STX "0001" text ETX, two upper-case hex digits of the two's complement of the byte sum of all
// before them, the terminator.
QByteArray Frame(const QByteArray &text, char terminator)
{
    const QByteArray body = STX + QByteArray("0001") + text + ETX;
    unsigned sum = 0;
    for (const char c : body)
        sum += static_cast<unsigned char>(c);
    static const char hex[] = "0123456789ABCDEF";
    const unsigned check = (256u - sum % 256u) % 256u;
    return body + hex[check >> 4] + hex[check & 15] + terminator;
}

// The command text of a request frame the link wrote; empty for anything else (a frame of a
// multi-frame exchange, a frame whose sum is wrong, which an instrument ignores).
QByteArray RequestOf(const QByteArray &frame)
{
    const qsizetype end = frame.indexOf(ETX);
    if (frame.size() < 9 || frame.at(0) != STX || frame.mid(1, 4) != "0001" || !frame.endsWith(EOT) ||
        end != frame.size() - 4)
        return {};
    const QByteArray text = frame.mid(5, end - 5);
    return Frame(text, EOT) == frame ? text : QByteArray();
}

// ---- The instrument's memory ----

// Every block differs from every other in its first byte; control bytes of the frames lie scattered
// inside, but never a frame's start ("STX 0001"): the byte after each is not a digit.
QByteArray DistinctBlock(int block, uint8_t pattern)
{
    static const char controls[] = {STX, ETX, EOT, ETB, 0x0D, 0x0A, 0x05, 0x15, 0x06, 0x00};
    QByteArray bytes(BlockBytes, '\0');
    for (int i = 0; i < BlockBytes; ++i) {
        if (i > 0 && (i * 7 + block * 3 + pattern) % 13 == 0)
            bytes[i] = controls[(i / 13 + pattern + block) % 10];
        else
            bytes[i] = char(0x80 | ((block * 37 + i * (pattern | 1)) & 0x7F));
    }
    return bytes;
}

// The memory's block: by the pattern's top two bits, every block its own (0), runs of two erased blocks between
// used ones (1), blocks equal two by two (2), or three used blocks between erased ones (3), as a logger's
// memory holds erased areas and a copy of an erased or equal block shows no difference.
QByteArray MemoryBlock(int block, uint8_t pattern)
{
    switch (pattern >> 6) {
    case 1:
        return (block + pattern) % 3 != 0 ? QByteArray(BlockBytes, '\xFF') : DistinctBlock(block, pattern);
    case 2:
        return DistinctBlock(block & ~1, pattern);
    case 3:
        return block >= 2 && block <= 4 ? DistinctBlock(block, pattern) : QByteArray(BlockBytes, '\xFF');
    default:
        return DistinctBlock(block, pattern);
    }
}

// Bytes no frame can start in.
QByteArray Noise(QByteArray bytes)
{
    for (char &c : bytes)
        if (c == STX)
            c = char(c | 0x20);
    return bytes;
}

// A line whose other end is the script: what arrives is handed out by readAll, what the link
// writes is reported.
class ScriptLine : public PortTransport
{
  public:
    void setPortName(const QString &name) override { m_name = name; }
    QString portName() const override { return m_name; }
    bool open() override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool applyLineSettings(const LineSettings &) override { return true; }
    void setHandshaking(int) override {}
    void setDtr(bool) override {}
    void setRts(bool) override {}
    ModemLines modemLines() override { return {true, true, true}; }
    bool write(const QByteArray &bytes) override
    {
        if (m_open && written)
            written(bytes);
        return m_open;
    }
    qint64 bytesAvailable() const override { return m_rx.size(); }
    QByteArray readAll() override { return std::exchange(m_rx, {}); }

    void arrive(const QByteArray &bytes)
    {
        m_rx += bytes;
        emit readyRead();
    }
    std::function<void(const QByteArray &)> written;

  private:
    QString m_name;
    bool m_open = false;
    QByteArray m_rx;
};

// Ticks only when the script says so.
class ScriptTicks : public TickSource
{
  public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return 100; }
    void setInterval(int) override {}
    void fire()
    {
        if (m_active)
            emit tick();
    }

  private:
    bool m_active = false;
};

// The record fields the replies of the scripted commands write.
enum Field { Serial, User, Station, List0, List1, List2, List3, Rom, CalBefore, CalAfter, Limit0, FieldCount };
using Values = std::array<QString, FieldCount>;

Values Read(const clsInstrument &r)
{
    return {r.SerialNo(),           r.UserID(),
            r.StationID(),          r.StationList(0),
            r.StationList(1),       r.StationList(2),
            r.StationList(3),       QString::number(r.RomNumber()),
            QString::number(r.CalibBefore(0)), QString::number(r.CalibAfter(0)),
            QString::number(r.LimitValue(0))};
}

// A reply text and what it writes: the value as the record keeps it (the record's own setters
// decide the form, e.g. padding of identity texts).
struct Reply {
    QByteArray text;
    std::vector<std::pair<Field, QString>> writes;
};

Reply MakeReply(const QByteArray &request, int seq)
{
    const QByteArray command = request.left(4);
    const QByteArray n = QByteArray::number(seq).rightJustified(5, '0');
    clsInstrument kept;
    if (command == "IN,R") {
        kept.setSerialNo(QString::fromLatin1("S" + n));
        return {"IN,R,S" + n, {{Serial, kept.SerialNo()}}};
    }
    if (command == "XZ,R") {
        kept.setUserID(QString::fromLatin1("U" + n));
        return {"XZ,R,U" + n, {{User, kept.UserID()}}};
    }
    if (command == "XS,R") {
        const QByteArray station = request.mid(5);
        if (station == "****") {
            kept.setStationID(QString::fromLatin1("N" + n));
            return {"XS,R,****,N" + n, {{Station, kept.StationID()}}};
        }
        const int k = station.right(1).toInt();
        kept.setStationList(k, QString::fromLatin1("N" + n));
        return {"XS,R," + station + ",N" + n, {{Field(List0 + k), kept.StationList(k)}}};
    }
    if (command == "VP,R")
        return {"VP,R," + QByteArray::number(seq), {{Rom, QString::number(seq)}}};
    if (command == "SO,R")
        return {"SO,R,240115103005" + n + n,
                {{CalBefore, QString::number(float(seq))}, {CalAfter, QString::number(float(seq))}}};
    if (command == "DN,R")
        return {"DN,R," + QByteArray::number(seq), {{Limit0, QString::number(float(seq))}}};
    return {"RC,R,C" + n, {}};
}

bool IsBlockRequest(const QByteArray &text)
{
    return text.startsWith("EP,R,");
}

struct Request {
    int operation;
    QByteArray text;
    int family;   // a request and its resends
    int sentTick; // of this sending
    bool answered = false;
    bool dead = false;
    QByteArray answer; // the bytes of its answer, once given
    bool delivered = false;
};

struct Operation {
    QByteArray request; // the command text a text read asks
    clsInstrument *record = nullptr;
    bool memory = false;
    int firstBlock = 0;
    int lastBlock = 0;
    int repeatedBlock = -1; // the block whose every answer is sent again (none: -1)
    bool repeatedLate = false; // and the answers after the copy come one request late
    int repeatedBack = 1;      // the copy takes the place of the answer this many requests after its own
    bool pauseFirst = false;   // the blocks the first read cannot prove by itself are asked before it is read again
    int goodAnswers = 0;
    QSet<QString> answerValues;  // of the field its command reads
    QSet<QString> serialAnswers; // the serial numbers answered to its identity requests
};

struct Tracked {
    clsInstrument *record;
    std::array<QSet<QString>, FieldCount> allowed;
};

// What one read of a memory read (its blocks and the serial number after them) met on the line: lapses the
// link mends by asking again, and whether anything else came that may fail the read or leave its bytes wrong.
struct ReadLapses {
    int mended = 0;
    bool other = false;
    int lastMendedAt = -1; // the requests sent when the last mended lapse came
    bool crowded = false;  // two mended lapses closer than MendedApartRequests
};

class Rig
{
  public:
    Rig(const uint8_t *data, size_t size) : m_data(data), m_size(size)
    {
        m_pattern = Next();
        for (int b = 0; b < Blocks; ++b)
            m_memory += MemoryBlock(b, m_pattern);
        m_image = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
        BlankImage();
        m_line = new ScriptLine;
        m_line->written = [this](const QByteArray &frame) { Sent(frame); };
        m_ticks = new ScriptTicks;
        m_link.setSerialTransport(m_line);
        m_link.setTickSources(m_ticks, new ScriptTicks);
        m_link.setSettings(LineSpeed);
        m_link.setRetry(3);
        m_link.setTimeout(ReplyTimeoutSeconds);
        LinkAccessForTests::Lend(m_link, &m_base);
        Track(&m_base);
        m_link.setBinDumpPath(m_image);
        m_link.setCommPort(QStringLiteral("fuzz"));
        m_driver.setInterval(0);
        QObject::connect(&m_driver, &QTimer::timeout, [this] { Step(); });
    }
    ~Rig() { LinkAccessForTests::Lend(m_link, nullptr); }

    // The port opens, the probe goes out and is answered.
    bool Connect()
    {
        m_link.setPortOpen(true);
        QCoreApplication::processEvents();
        m_operation = -1;
        Tick(1);
        if (m_requests.empty())
            return false;
        m_requests.back().answered = true;
        Arrive(Frame("RC,R,VQ-3500", EOT));
        return m_link.Connected();
    }

    void Run()
    {
        for (int n = 0; n < MaxOperations && m_at + 3 <= m_size; ++n) {
            const uint8_t kind = Next(), argument = Next();
            const int operation = (kind & 0x7F) % 6;
            const int repeated = operation == MemoryRead && (argument & 0x40) ? Next() : -1;
            m_stepsLeft = Next();
            m_answering = !(kind & 0x80);
            RunOperation(operation, argument, repeated);
            while (m_stepsLeft > 0 && m_at < m_size) { // steps the operation did not need
                --m_stepsLeft;
                SkipStep(Next());
            }
            CheckRecords();
        }
    }

  private:
    uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

    clsInstrument *NewRecord()
    {
        m_records.push_back(std::make_unique<clsInstrument>());
        Track(m_records.back().get());
        return m_records.back().get();
    }
    void Track(clsInstrument *record)
    {
        Tracked t{record, {}};
        const Values now = Read(*record);
        for (int f = 0; f < FieldCount; ++f)
            t.allowed[f].insert(now[f]);
        m_tracked.push_back(std::move(t));
    }
    Tracked &TrackedOf(clsInstrument *record)
    {
        for (Tracked &t : m_tracked)
            if (t.record == record)
                return t;
        Fail("untracked record");
    }

    void RunOperation(int kind, uint8_t argument, int repeated)
    {
        m_operations.push_back({});
        Operation &op = m_operations.back();
        m_operation = int(m_operations.size()) - 1;
        m_passes = 0;
        m_read = 0;
        m_readLapses.assign(1, {});
        m_disturbedRead = -1;
        m_copyAfter = -1;
        static const QByteArray viaSendAndWait[] = {"IN,R,", "VP,R,", "SO,R,", "XZ,R,"};
        QByteArray station = QByteArrayLiteral("XS,R,****");
        if (argument % 4 != 3)
            station = "XS,R,000" + QByteArray::number(argument % 4);
        switch (kind) {
        case 0: op.request = "IN,R,"; break;
        case 1: op.request = station; break;
        case 2: op.request = "SO,R,"; break;
        case 3: op.request = "XZ,R,"; break;
        case 4: op.request = viaSendAndWait[argument % 4]; break;
        default:
            op.memory = true;
            op.firstBlock = argument % Blocks;
            op.lastBlock = std::min(Blocks - 1, op.firstBlock + (argument >> 3) % Blocks);
            op.pauseFirst = argument & 0x80;
            if (repeated >= 0) {
                op.repeatedBlock = op.firstBlock + (repeated & 7) % (op.lastBlock - op.firstBlock + 1);
                op.repeatedLate = repeated & 0x80;
                op.repeatedBack = repeated & 0x40 ? 2 : 1;
            }
        }
        op.record = kind == 4 ? &m_base : NewRecord();

        m_driver.start();
        if (op.memory) {
            ReadMemory();
        } else {
            bool ok = false;
            switch (kind) {
            case 0: case 1: case 3: ok = m_link.GetInstPart(op.request, op.record); break;
            case 2: ok = m_link.GetLatestHistory(op.record); break;
            default: ok = m_link.SendAndWait(op.request, LinkStatus::ReadWait) == LinkStatus::Done;
            }
            CheckTextRead(ok);
        }
        m_driver.stop();
        // The operation is over: whatever comes now answers nothing it waits for.
        DeliverOwed();
        m_copyAfter = -1;
        m_operation = -2;
    }

    void CheckTextRead(bool ok) const
    {
        const Operation &op = m_operations.back();
        Trace("read %s: %s\n", op.request.constData(), ok ? "good" : "failed");
        if (!ok)
            return;
        if (op.goodAnswers == 0)
            Fail("a read succeeded with no answer to its own request");
        const Field field = MakeReply(op.request, 1).writes.front().first;
        if (!op.answerValues.contains(Read(*op.record)[field]))
            Fail("a read succeeded without the value of an answer to its own request");
    }

    // As the download does it: the blocks, then the serial number; read again until two reads of
    // opposite orders agree.
    void ReadMemory()
    {
        const Operation &op = m_operations.back();
        const QByteArray before = Image();
        m_beforeRead = before;
        const auto readOnce = [this, &op] {
            return m_link.GetBinDump(m_image, qint16(op.firstBlock), qint16(op.lastBlock)) &&
                   m_link.GetRomNo(op.record);
        };
        bool ok = readOnce();
        // The link's in-step checks get a read right on their own unless a disturbance only a second read
        // can show came during it: the proof then seldom needs its third read.
        if (ok && m_disturbedRead != 0)
            CheckImage(before, Image(), ok);
        if (ok) {
            // The blocks the first read asked, the reverse first, as the download reads them again.
            const QList<qint16> asked = m_link.BlocksAsked();
            const auto readAgain = [this, &op, &asked](ProvenRead::Order order) {
                DeliverOwed();
                ++m_read;
                m_readLapses.emplace_back();
                m_beforeRead = Image();
                QList<qint16> blocks = asked;
                if (order == ProvenRead::Order::Reversed)
                    std::reverse(blocks.begin(), blocks.end());
                if (m_link.ReadBlockListHeld(blocks) && m_link.GetRomNo(op.record))
                    return std::optional<ProvenRead::Read>(m_link.ReadOfBlocks());
                return std::optional<ProvenRead::Read>();
            };
            // The blocks asked alone go out as one read, with the serial number after it.
            const auto askAlone = [this, &op](const QList<qint16> &requests) {
                DeliverOwed();
                ++m_read;
                m_readLapses.emplace_back();
                m_beforeRead = Image();
                if (m_link.ReadBlockListHeld(requests) && m_link.GetRomNo(op.record))
                    return std::optional<ProvenRead::Read>(m_link.ReadOfBlocks());
                return std::optional<ProvenRead::Read>();
            };
            // As in the automatic mode's pause: the pass from the first read alone, before any read again.
            const ProvenRead::Read first = m_link.ReadOfBlocks();
            std::optional<ProvenRead::Read> early;
            if (const ProvenRead::EarlyPass pass = ProvenRead::EarlyPassOf(first); op.pauseFirst && !pass.requests.isEmpty())
                early = askAlone(pass.requests);
            ProvenRead::Proof proof;
            ok = ProvenRead::Prove(first, readAgain, askAlone, &proof, early) == ProvenRead::Outcome::Proven;
            const QByteArray &agreed = proof.agreed;
            if (ok) {
                CheckHeldImage(agreed);
                // The reads again hold their bytes in memory only; the download then writes the file with the
                // bytes the reads agreed on, those of the blocks read (the rest of a read held in memory is
                // erased bytes, not what the file holds).
                WriteBlocks(agreed, op.firstBlock, op.lastBlock);
            }
        }
        Trace("memory read %d..%d: %s after %d reads, disturbed read %d\n", op.firstBlock, op.lastBlock,
              ok ? "good" : "failed", m_read + 1, m_disturbedRead);
        if (!ok && MustBeProven())
            Fail("a memory read whose every read met at most two lapses the link mends, apart, was not proven");
        CheckImage(before, Image(), ok);
        if (ok && !op.serialAnswers.contains(op.record->SerialNo()))
            Fail("a memory read succeeded without a serial number its own request was answered with");
    }

    // Every input starts from a blank image of the whole memory, which a read of some blocks opens as
    // it is: the link's own blanking of a missing image took about 40 % of an input's time.
    void BlankImage() const
    {
        static const QByteArray blank(MemoryDump::ImageSize, '\xFF');
        WriteImage(blank);
    }

    void WriteImage(const QByteArray &image) const
    {
        QFile file(m_image);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
            Fail("the image cannot be written");
    }

    // The blocks first..last of `image` into the image file at their places; every other block stays.
    void WriteBlocks(const QByteArray &image, int first, int last) const
    {
        QFile file(m_image);
        if (!file.open(QIODevice::ReadWrite))
            Fail("the image cannot be written");
        for (int b = first; b <= last; ++b) {
            const qint64 at = qint64(b) * BlockBytes;
            if (!file.seek(at) || file.write(image.mid(at, BlockBytes)) != BlockBytes)
                Fail("the image cannot be written");
        }
    }

    QByteArray Image() const
    {
        QFile file(m_image);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray(Blocks * BlockBytes, '\xFF');
        return file.read(Blocks * BlockBytes);
    }

    // The image a proof agreed on, as the link held it in memory: the memory in the blocks read.
    void CheckHeldImage(const QByteArray &held) const
    {
        const Operation &op = m_operations.back();
        for (int b = op.firstBlock; b <= op.lastBlock; ++b) {
            const qsizetype at = qsizetype(b) * BlockBytes;
            if (held.mid(at, BlockBytes) != m_memory.mid(at, BlockBytes))
                Fail("a memory read was proven and the image held in memory is not the memory");
        }
    }

    // Every read of the memory read that ran met at most two lapses the link mends, apart, and nothing else, the
    // instrument answered to the end and repeated no fault on every read. A read of one block has no other
    // order to be read in (a download never reads one block alone): no demand on it.
    bool MustBeProven() const
    {
        const Operation &op = m_operations.back();
        if (!op.memory || op.lastBlock == op.firstBlock || op.repeatedBlock >= 0 || !m_answering)
            return false;
        // Blocks all alike: no block of other bytes to ask any alone after, nothing can tell a copy.
        const QByteArray firstBlock = MemoryBlock(op.firstBlock, m_pattern);
        bool alike = true;
        for (int b = op.firstBlock + 1; b <= op.lastBlock; ++b)
            alike = alike && MemoryBlock(b, m_pattern) == firstBlock;
        if (alike)
            return false;
        return std::all_of(m_readLapses.begin(), m_readLapses.end(), [](const ReadLapses &read) {
            return !read.other && !read.crowded && read.mended <= 2;
        });
    }

    // A lapse of the running read of a memory read: one the link mends, or any other event.
    void NoteLapse(bool mended)
    {
        if (m_operation < 0 || !m_operations.back().memory || m_readLapses.empty())
            return;
        ReadLapses &read = m_readLapses.back();
        const int sent = int(m_requests.size());
        if (mended) {
            if (read.mended > 0 && sent - read.lastMendedAt < MendedApartRequests)
                read.crowded = true;
            ++read.mended;
            read.lastMendedAt = sent;
        } else {
            read.other = true;
        }
        Trace("t%d read %d: %s\n", m_tickCount, m_read, mended ? "a lapse the link mends" : "another event");
    }

    // The latest request, when it is a block request still waiting for its bytes; -1 otherwise.
    int AwaitedBlock() const
    {
        const int latest = LatestOpen();
        return latest >= 0 && IsBlockRequest(m_requests[latest].text) ? latest : -1;
    }

    void CheckImage(const QByteArray &before, const QByteArray &after, bool ok) const
    {
        const Operation &op = m_operations.back();
        if (after.size() != Blocks * BlockBytes)
            Fail("the image lost its size");
        for (int b = 0; b < Blocks; ++b) {
            const qsizetype at = qsizetype(b) * BlockBytes;
            const bool inRange = b >= op.firstBlock && b <= op.lastBlock;
            if (!inRange && before.mid(at, BlockBytes) != after.mid(at, BlockBytes))
                Fail("a memory read changed a block outside its range");
            if (inRange && ok && after.mid(at, BlockBytes) != m_memory.mid(at, BlockBytes))
                Fail("a memory read succeeded and its image is not the memory");
            if (!inRange || ok || m_disturbedRead == m_read)
                continue;
            // A read that failed on a line that was only ever out of step in ways it can tell keeps
            // nothing of a block not had in step.
            for (qsizetype i = at; i < at + BlockBytes; ++i)
                if (after[i] != m_memory[i] && after[i] != '\xFF' && after[i] != m_beforeRead[i]) {
                    std::fprintf(stderr, "image byte %lld: %02x (memory %02x, before the read %02x)\n",
                                 static_cast<long long>(i), unsigned(uint8_t(after[i])), unsigned(uint8_t(m_memory[i])),
                                 unsigned(uint8_t(m_beforeRead[i])));
                    Fail("a failed read left bytes in a block that are not the memory's");
                }
        }
    }

    void CheckRecords() const
    {
        for (const Tracked &t : m_tracked) {
            const Values now = Read(*t.record);
            for (int f = 0; f < FieldCount; ++f)
                if (!t.allowed[f].contains(now[f])) {
                    std::fprintf(stderr, "field %d holds \"%s\"\n", f, qPrintable(now[f]));
                    Fail("a record took a value no answer of its own read brought");
                }
        }
    }

    // ---- The line ----

    void Sent(const QByteArray &frame)
    {
        const QByteArray text = RequestOf(frame);
        if (text.isEmpty())
            return; // the answer to a frame of a multi-frame reply, or a frame no instrument takes
        const bool resend = m_inTick && !m_requests.empty() && m_requests.back().text == text &&
                            m_requests.back().operation == m_operation;
        int family = resend ? m_requests.back().family : m_nextFamily++;
        if (resend)
            for (Request &r : m_requests)
                if (r.family == family)
                    r.sentTick = m_tickCount;
        // A new request after a quiet spell: nothing asked before it is answered any more, once a
        // reply time-out has passed since it last went out.
        if (!m_inTick && m_silentTicks >= QuietSpellTicks)
            for (Request &r : m_requests)
                if (m_tickCount - r.sentTick >= ReplyTimeoutTicks)
                    r.dead = true;
        m_requests.push_back({m_operation, text, family, m_tickCount, false, false, {}, false});
        Trace("t%d sent #%d %s%s\n", m_tickCount, Latest(), text.constData(), resend ? " (resend)" : "");
    }

    // Nothing that arrives empty breaks the line's silence.
    void Arrive(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        m_silentTicks = 0;
        m_line->arrive(bytes);
    }

    void Tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_inTick = true;
            m_ticks->fire();
            m_inTick = false;
            ++m_silentTicks;
            ++m_tickCount;
        }
    }

    int Latest() const { return m_requests.empty() ? -1 : int(m_requests.size()) - 1; }
    bool Open(int i) const { return !m_requests[i].answered && !m_requests[i].dead; }
    // The latest request when it waits for its answer, -1 otherwise.
    int LatestOpen() const
    {
        const int i = Latest();
        return i >= 0 && Open(i) ? i : -1;
    }
    // The block request still waiting for its bytes, -1 when none.
    int OpenBlock() const
    {
        for (int i = Latest(); i >= 0; --i)
            if (Open(i) && IsBlockRequest(m_requests[i].text))
                return i;
        return -1;
    }
    // A memory read may meet a disturbance, in one of its reads only, unless its instrument repeats one.
    bool MayDisturb() const
    {
        return m_operation >= 0 && m_operations.back().memory && m_operations.back().repeatedBlock < 0 &&
               (m_disturbedRead < 0 || m_disturbedRead == m_read);
    }

    // Bytes nobody asked for. While a block is awaited they come only before its answer: alone they
    // would be indistinguishable from it.
    void ArriveUnasked(const QByteArray &bytes)
    {
        const int block = OpenBlock();
        Trace("t%d %d bytes nobody asked for (latest #%d)\n", m_tickCount, int(bytes.size()), Latest());
        // Bytes before the awaited block's answer make its wait hold more than a block.
        if (!bytes.isEmpty())
            NoteLapse(block >= 0 && block == AwaitedBlock());
        Arrive(bytes);
        if (block >= 0 && Open(block))
            Answer(block, 1, false, false);
    }

    void Step()
    {
        if (m_inStep)
            return;
        m_inStep = true;
        if (!m_owed.empty()) {
            DeliverFirstOwed();
        } else if (m_copyAfter >= 0 && Latest() >= m_copyAfter + m_operations.back().repeatedBack) {
            RepeatedCopy();
        } else if (m_stepsLeft > 0 && m_at < m_size) {
            --m_stepsLeft;
            RunStep(Next());
        } else {
            if (++m_passes > PassBound)
                Fail("a wait never ends while ticks keep coming");
            const int latest = LatestOpen();
            if (m_answering && latest >= 0)
                Answer(latest, 1, false, false);
            else
                Tick(1);
        }
        m_inStep = false;
    }

    void SkipStep(uint8_t k)
    {
        switch (k & 7) {
        case 2: case 3: Next(); break;
        case 4: Next(); Next(); break;
        case 5: m_at = std::min(m_size, m_at + 1 + Next()); break;
        default: break;
        }
    }

    void RunStep(uint8_t k)
    {
        const int pieces = 1 + (k >> 3 & 3);
        const bool tickBetween = k & 0x20;
        // Time passing while a request waits may run out its reply time-out.
        if ((k & 7) == 0 || (k & 7) == 7) {
            if (LatestOpen() >= 0)
                NoteLapse(false);
        }
        switch (k & 7) {
        case 0: Tick(1 + (k >> 3)); break;
        case 1:
            if (const int latest = LatestOpen(); latest >= 0)
                Answer(latest, pieces, tickBetween, false);
            break;
        case 2: AnotherAnswer(Next(), k & 0x40, k & 0x80, pieces, tickBetween); break;
        case 3: Unasked(Next()); break;
        case 4: {
            const uint8_t a = Next(), b = Next();
            const int length = (a >> 3) + 4 * b;
            ArriveUnasked(MemoryBlock(a % Blocks, m_pattern).left(length));
            break;
        }
        case 5: {
            const int length = Next();
            const QByteArray bytes = FuzzSupport::Bytes(m_data + m_at, std::min<size_t>(length, m_size - m_at));
            m_at += bytes.size();
            if (!bytes.isEmpty())
                ArriveUnasked(Noise(bytes));
            break;
        }
        case 6:
            if (const int latest = LatestOpen(); latest >= 0 && !IsBlockRequest(m_requests[latest].text)) {
                NoteLapse(false);
                Answer(latest, 1, false, true);
            }
            break;
        default: Tick(QuietSpellTicks * (1 + (k >> 3 & 3))); break;
        }
    }

    // An answer to a request other than the latest one waiting, or a copy of one given. Within the
    // model: one to a request still answered, a copy while no later request went out. A disturbance
    // otherwise, of blocks only: the block asked then is answered right after it (`atOnce`) or at the
    // next step, when the link may have asked the next block.
    void AnotherAnswer(uint8_t which, bool copy, bool atOnce, int pieces, bool tickBetween)
    {
        std::vector<int> candidates;
        for (int i = 0; i < int(m_requests.size()); ++i) {
            const Request &r = m_requests[i];
            if (copy ? r.answer.isEmpty() : r.answered)
                continue;
            const bool timely = !r.dead && (!copy || i == Latest());
            if (timely || (IsBlockRequest(r.text) && MayDisturb()))
                candidates.push_back(i);
        }
        if (candidates.empty())
            return;
        const int i = candidates[which % candidates.size()];
        const Request &r = m_requests[i];
        const bool timely = !r.dead && (!copy || i == Latest());
        NoteAnotherAnswer(i, copy, timely, atOnce);
        if (timely) {
            if (copy)
                Deliver(i, pieces, tickBetween);
            else
                Answer(i, pieces, tickBetween, false);
            return;
        }
        // It takes the place of the block asked now, whose answer comes next.
        m_disturbedRead = m_read;
        const int displaced = OpenBlock();
        if (copy)
            Deliver(i, pieces, tickBetween);
        else
            Answer(i, pieces, tickBetween, false);
        if (displaced >= 0 && displaced != i && Open(displaced)) {
            Answer(displaced, atOnce ? 1 : 0, false, false);
            if (!atOnce)
                m_owed.push_back(displaced);
        }
    }

    // Another answer to request i, as a read's lapse: a copy of a block's answer before the next request, or
    // one that comes while a later block is awaited and is followed at once by that block's own answer, shows
    // to the link as bytes where none may be; an answer to the request awaited is none.
    void NoteAnotherAnswer(int i, bool copy, bool timely, bool atOnce)
    {
        const bool block = IsBlockRequest(m_requests[i].text);
        if (timely && !copy && i == LatestOpen())
            return;
        if (timely) {
            NoteLapse(copy && block);
            return;
        }
        const int awaited = AwaitedBlock();
        NoteLapse(atOnce && awaited >= 0 && awaited != i);
    }

    // The instrument's one answer to request i, made now and sent (pieces 0: made, sent later by
    // Deliver); a malformed one is too short to hold any value.
    void Answer(int i, int pieces, bool tickBetween, bool malformed)
    {
        Request &request = m_requests[i];
        request.answered = true;
        Operation *op = request.operation == m_operation ? &m_operations.back() : nullptr;
        if (IsBlockRequest(request.text)) {
            bool valid = false;
            const int block = request.text.mid(5).toInt(&valid, 16);
            if (!valid || block < 0 || block >= Blocks)
                return; // a block this memory does not hold: never answered
            request.answer = MemoryBlock(block, m_pattern);
        } else if (malformed) {
            request.answer = Frame(request.text.left(4), EOT);
        } else {
            const Reply reply = MakeReply(request.text, ++m_seq);
            request.answer = Frame(reply.text, EOT);
            if (op) {
                ++op->goodAnswers;
                Tracked &t = TrackedOf(op->record);
                for (const auto &[field, value] : reply.writes) {
                    t.allowed[field].insert(value);
                    op->answerValues.insert(value);
                    if (field == Serial)
                        op->serialAnswers.insert(value);
                }
            }
        }
        if (pieces > 0)
            Deliver(i, pieces, tickBetween);
    }

    // Sends the answer made for request i (again, for a copy).
    void Deliver(int i, int pieces, bool tickBetween)
    {
        const QByteArray bytes = m_requests[i].answer;
        if (bytes.isEmpty())
            return;
        // The block whose every answer the instrument sends again: the copy waits for the next request.
        if (!std::exchange(m_requests[i].delivered, true) && RepeatedBlock(i))
            m_copyAfter = i;
        Trace("t%d answer to #%d %s (latest #%d)\n", m_tickCount, i, m_requests[i].text.constData(), Latest());
        const qsizetype piece = (bytes.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            if (at > 0 && tickBetween)
                Tick(1);
            Arrive(bytes.mid(at, piece));
        }
    }

    bool RepeatedBlock(int i) const
    {
        const Request &r = m_requests[i];
        return r.operation == m_operation && m_operation >= 0 && IsBlockRequest(r.text) &&
               r.text.mid(5).toInt(nullptr, 16) == m_operations.back().repeatedBlock;
    }

    // The repeated block's copy, in place of the answer to the request after its own (or the one after that: a
    // copy two answers back, the request between answered as usual): a block request's wait takes it whole; a
    // text request's only hears bytes nobody asked for, and is answered as usual.
    void RepeatedCopy()
    {
        const int victim = m_copyAfter + m_operations.back().repeatedBack;
        const QByteArray copy = m_requests[m_copyAfter].answer;
        m_copyAfter = -1;
        m_disturbedRead = m_read;
        Trace("t%d copy of #%d in place of #%d %s\n", m_tickCount, victim - 1, victim,
              m_requests[victim].text.constData());
        const bool takesIt = Open(victim) && IsBlockRequest(m_requests[victim].text);
        Arrive(copy);
        if (!takesIt)
            return;
        if (m_operations.back().repeatedLate) {
            Answer(victim, 0, false, false);
            m_owed.push_back(victim);
        } else {
            m_requests[victim].answered = true;
        }
    }

    // The block answers still owed go out before anything else happens on the line; one that arrives
    // while another block waits takes its place in turn.
    void DeliverFirstOwed()
    {
        const int i = m_owed.front();
        m_owed.pop_front();
        const int displaced = OpenBlock();
        Deliver(i, 1, false);
        if (displaced >= 0 && displaced != i && Open(displaced)) {
            Answer(displaced, 0, false, false);
            m_owed.push_back(displaced);
        }
    }
    void DeliverOwed()
    {
        while (!m_owed.empty())
            DeliverFirstOwed();
    }

    // A frame nobody asked for; never of the request the running operation waits for, which no
    // line could tell from its answer.
    void Unasked(uint8_t c)
    {
        static const QByteArray commands[] = {"IN,R,", "XZ,R,", "XS,R,", "SO,R,", "VP,R,", "DN,R,", "RC,R,"};
        // Once the running operation has asked, a frame of its request would be its answer.
        const int latest = Latest();
        const bool asked = m_operation >= 0 && latest >= 0 && m_requests[latest].operation == m_operation;
        const QByteArray waited = asked ? m_requests[latest].text : QByteArray();
        for (int tries = 0; tries < 7; ++tries, ++c) {
            QByteArray request = commands[c % 7];
            if (request == "XS,R,")
                request += (c >> 3) % 5 == 4 ? QByteArray("****") : "000" + QByteArray::number((c >> 3) % 5);
            if (asked && request.left(4) == waited.left(4) && (!request.startsWith("XS") || request == waited))
                continue;
            ArriveUnasked(Frame(MakeReply(request, ++m_seq).text, EOT));
            return;
        }
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
    uint8_t m_pattern = 0;
    QByteArray m_memory;
    QString m_image;
    clsInstrument m_base;
    uclTnif m_link;
    ScriptLine *m_line = nullptr;   // owned by the serial control
    ScriptTicks *m_ticks = nullptr; // owned by the link
    QTimer m_driver;
    std::deque<std::unique_ptr<clsInstrument>> m_records;
    std::vector<Tracked> m_tracked;
    std::vector<Request> m_requests;
    std::vector<Operation> m_operations;
    std::deque<int> m_owed; // block answers the instrument still sends, in order
    QByteArray m_beforeRead; // the image before the latest read of a memory read
    int m_operation = -1;
    int m_read = 0;           // which read of a memory read's proof runs
    std::vector<ReadLapses> m_readLapses; // of the running memory read, by read
    int m_disturbedRead = -1; // the read that met a disturbance (the latest, when repeated)
    int m_copyAfter = -1;     // the repeated block's answer, whose copy the next request gets
    int m_stepsLeft = 0;
    int m_passes = 0;
    int m_seq = 0;
    int m_nextFamily = 0;
    int m_silentTicks = 0;
    int m_tickCount = 0;
    bool m_answering = true;
    bool m_inTick = false;
    bool m_inStep = false;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Rig rig(data, size);
    if (!rig.Connect())
        Fail("the link did not connect to the scripted instrument");
    rig.Run();
    return 0;
}
