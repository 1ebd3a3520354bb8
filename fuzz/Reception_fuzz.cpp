// The link's reception against an instrument that answers late, twice, out of order or not at all,
// on a line that also carries frames nobody asked for, stray block bytes and noise.
//
// The input is a list of operations the program makes (identity reads into records of their own, the
// latest calibration, a read through SendAndWait into the link's own record, one memory block), each
// with the script of what happens on the line while it waits: protocol ticks, the answer to the
// latest request, a late answer to an earlier one, a frame of another command or station, raw block
// bytes of any length, noise. When a script runs out only ticks come, so every wait ends by the
// link's own time-outs.
//
// The oracle is the line's view, kept apart from the link: which requests went out, which operation
// sent each, which answer (each with a value or bytes of its own) was sent for which request. It
// stops the run when
//  - a record holds a value that no answer to a request of the operation lending it was sent with
//    (checked after every operation, for every record, so a late reply into a record that is no
//    longer lent is caught too);
//  - a read reports success while no well-formed answer to its own request came during it, or
//    without the value of such an answer;
//  - a block read reports success and the block in the image is not, byte for byte, one answer sent
//    to that block's request during that read; or any other block changed.
//
// The instrument is modelled as the link may assume: it answers each request at most once, an
// answer comes whole (in pieces, ticks between, nothing else between), and once the line has carried
// nothing for QuietTicks() ticks and the link then sends a new request (not a resend on a tick),
// nothing earlier is answered any more. Bytes nobody asked for come while a block request is
// unanswered only when its answer follows them: alone, no count could tell them from the block.
//
// Input: operations, each an operation byte, an argument byte, a step count and the steps; a step's
// first byte k chooses (k & 7):
//   0 ticks (1 + k >> 3)        1 the answer to the latest request    2 a late answer (next byte: which)
//   3 a frame of another command (next byte)   4 raw block bytes (two bytes: block, length)
//   5 noise (length byte, bytes)    6 a malformed answer to the latest request    7 a quiet spell
// Answers go in 1 + (k >> 3 & 3) pieces, with a tick between pieces when k & 0x20.
#include "testsupport/LinkAccessForTests.h"
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"
#include "link/MemoryDump.h"
#include "link/PortTransport.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTimer>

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
constexpr int MaxOperations = 12;
// Event-loop passes one operation may take after its script ran out: far more than every retry and
// time-out of the link together.
constexpr int PassBound = 20000;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "reception oracle: %s\n", what);
    __builtin_trap();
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

// Every byte pair of an answer holds its block and its sequence number; no control character of
// the frames appears in it.
QByteArray BlockBytes(int block, int seq, int length = MemoryDump::BlockSize)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i % 2 == 0 ? 0x80 | block : 0x80 | seq);
    return bytes;
}

QByteArray Noise(QByteArray bytes)
{
    for (char &c : bytes)
        if (c == uclTnif::STX || c == uclTnif::EOT || c == uclTnif::ETB)
            c = char(c | 0x20);
    return bytes;
}

struct Request {
    int operation;
    QByteArray text;
    bool answered = false;
    bool dead = false;
};

struct Operation {
    QByteArray request; // the command text it asks
    clsInstrument *record = nullptr;
    int block = -1;
    int goodAnswers = 0;
    QSet<QString> answerValues; // of the field its command reads
    QSet<int> blockAnswers;
};

struct Tracked {
    clsInstrument *record;
    std::array<QSet<QString>, FieldCount> allowed;
};

class Rig
{
  public:
    Rig(const uint8_t *data, size_t size) : m_data(data), m_size(size)
    {
        m_image = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
        QFile::remove(m_image);
        m_line = new ScriptLine;
        m_line->written = [this](const QByteArray &frame) { Sent(frame); };
        m_ticks = new ScriptTicks;
        m_link.setSerialTransport(m_line);
        m_link.setTickSources(m_ticks, new ScriptTicks);
        m_link.setRetry(3);
        m_link.setTimeout(1);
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
        m_quietTicks = m_link.QuietTicks();
        m_operation = -1;
        Tick(1);
        if (m_requests.empty())
            return false;
        m_requests.back().answered = true;
        Arrive(uclTnif::BuildFrame("RC,R,VQ-3500", uclTnif::EOT));
        return m_link.Connected();
    }

    void Run()
    {
        for (int n = 0; n < MaxOperations && m_at + 3 <= m_size; ++n) {
            const uint8_t kind = Next(), argument = Next();
            m_stepsLeft = Next();
            RunOperation(kind % 6, argument);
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

    void RunOperation(int kind, uint8_t argument)
    {
        m_operations.push_back({});
        Operation &op = m_operations.back();
        m_operation = int(m_operations.size()) - 1;
        m_passes = 0;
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
            op.block = argument % Blocks;
            op.request = "EP,R," + QByteArray::number(op.block).rightJustified(4, '0');
        }
        op.record = kind == 4 ? &m_base : kind == 5 ? nullptr : NewRecord();
        const QByteArray before = op.block >= 0 ? Image() : QByteArray();

        m_driver.start();
        bool ok = false;
        switch (kind) {
        case 0: case 1: case 3: ok = m_link.GetInstPart(op.request, op.record); break;
        case 2: ok = m_link.GetLatestHistory(op.record); break;
        case 4: ok = m_link.SendAndWait(op.request, LinkStatus::ReadWait) == LinkStatus::Done; break;
        default: ok = m_link.GetBinDump(m_image, qint16(op.block), qint16(op.block));
        }
        m_driver.stop();
        // The operation is over: whatever comes now answers nothing it waits for.
        m_operation = -2;

        const Operation &done = m_operations.back();
        if (done.block >= 0) {
            CheckImage(done, before, Image(), ok);
            return;
        }
        if (!ok)
            return;
        if (done.goodAnswers == 0)
            Fail("a read succeeded with no answer to its own request");
        const Field field = MakeReply(done.request, 1).writes.front().first;
        if (!done.answerValues.contains(Read(*done.record)[field]))
            Fail("a read succeeded without the value of an answer to its own request");
    }

    QByteArray Image() const
    {
        QFile file(m_image);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray(Blocks * MemoryDump::BlockSize, '\xFF');
        return file.read(Blocks * MemoryDump::BlockSize);
    }

    static void CheckImage(const Operation &op, const QByteArray &before, const QByteArray &after, bool ok)
    {
        const int size = MemoryDump::BlockSize;
        for (int b = 0; b < Blocks; ++b)
            if (b != op.block && before.mid(b * size, size) != after.mid(b * size, size))
                Fail("a block read changed another block");
        if (!ok)
            return;
        const QByteArray block = after.mid(op.block * size, size);
        for (const int seq : op.blockAnswers)
            if (block == BlockBytes(op.block, seq))
                return;
        Fail("a block read succeeded with bytes that are not one answer to its own request");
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
        if (!frame.endsWith(uclTnif::EOT))
            return; // the answer to a frame of a multi-frame reply: no request
        // A new request after a quiet spell: nothing asked before it is answered any more.
        if (!m_inTick && m_silentTicks >= m_quietTicks)
            for (Request &r : m_requests)
                r.dead = true;
        m_requests.push_back({m_operation, uclTnif::RequestText(frame)});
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
        }
    }

    std::vector<int> Open() const
    {
        std::vector<int> open;
        for (int i = 0; i < int(m_requests.size()); ++i)
            if (!m_requests[i].answered && !m_requests[i].dead)
                open.push_back(i);
        return open;
    }
    // The block request still waiting for its bytes, -1 when none.
    int OpenBlock() const
    {
        const std::vector<int> open = Open();
        for (auto i = open.rbegin(); i != open.rend(); ++i)
            if (m_requests[*i].text.startsWith("EP,R"))
                return *i;
        return -1;
    }
    // Bytes nobody asked for. While a block is awaited they come only before its answer: alone they
    // would be indistinguishable from it.
    void ArriveUnasked(const QByteArray &bytes)
    {
        const int block = OpenBlock();
        Arrive(bytes);
        if (block >= 0 && !m_requests[block].answered)
            Answer(block, 1, false, false);
    }

    void Step()
    {
        if (m_inStep)
            return;
        m_inStep = true;
        if (m_stepsLeft > 0 && m_at < m_size) {
            --m_stepsLeft;
            RunStep(Next());
        } else {
            Tick(1);
            if (++m_passes > PassBound)
                Fail("a wait never ends while ticks keep coming");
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
        switch (k & 7) {
        case 0: Tick(1 + (k >> 3)); break;
        case 1: {
            const std::vector<int> open = Open();
            if (!open.empty())
                Answer(open.back(), pieces, tickBetween, false);
            break;
        }
        case 2: {
            const uint8_t which = Next();
            const std::vector<int> open = Open();
            if (!open.empty())
                Answer(open[which % open.size()], pieces, tickBetween, false);
            break;
        }
        case 3: Unasked(Next()); break;
        case 4: {
            const uint8_t a = Next(), b = Next();
            if (m_blockSeq < 126)
                ArriveUnasked(BlockBytes(a % Blocks, ++m_blockSeq, (a >> 3) + 4 * b));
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
        case 6: {
            const std::vector<int> open = Open();
            if (!open.empty() && !m_requests[open.back()].text.startsWith("EP,R"))
                Answer(open.back(), 1, false, true);
            break;
        }
        default: Tick(m_quietTicks * (1 + (k >> 3 & 3))); break;
        }
    }

    // The instrument's one answer to request i; a malformed one is too short to hold any value.
    void Answer(int i, int pieces, bool tickBetween, bool malformed)
    {
        Request &request = m_requests[i];
        request.answered = true;
        Operation *op = request.operation == m_operation ? &m_operations.back() : nullptr;
        QByteArray bytes;
        if (request.text.startsWith("EP,R")) {
            if (m_blockSeq >= 127)
                return;
            bytes = BlockBytes(request.text.mid(5).toInt(), ++m_blockSeq);
            if (op)
                op->blockAnswers.insert(m_blockSeq);
        } else if (malformed) {
            bytes = uclTnif::BuildFrame(request.text.left(4), uclTnif::EOT);
        } else {
            const Reply reply = MakeReply(request.text, ++m_seq);
            bytes = uclTnif::BuildFrame(reply.text, uclTnif::EOT);
            if (op) {
                ++op->goodAnswers;
                Tracked &t = TrackedOf(op->record);
                for (const auto &[field, value] : reply.writes) {
                    t.allowed[field].insert(value);
                    op->answerValues.insert(value);
                }
            }
        }
        const qsizetype piece = (bytes.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            if (at > 0 && tickBetween)
                Tick(1);
            Arrive(bytes.mid(at, piece));
        }
    }

    // A frame nobody asked for; never of the request the running operation waits for, which no
    // line could tell from its answer.
    void Unasked(uint8_t c)
    {
        static const QByteArray commands[] = {"IN,R,", "XZ,R,", "XS,R,", "SO,R,", "VP,R,", "DN,R,", "RC,R,"};
        // Once the running operation has asked, a frame of its request would be its answer.
        const bool asked = m_operation >= 0 && !m_requests.empty() && m_requests.back().operation == m_operation;
        const QByteArray waited = asked ? m_operations.back().request : QByteArray();
        for (int tries = 0; tries < 7; ++tries, ++c) {
            QByteArray request = commands[c % 7];
            if (request == "XS,R,")
                request += (c >> 3) % 5 == 4 ? QByteArray("****") : "000" + QByteArray::number((c >> 3) % 5);
            if (asked && request.left(4) == waited.left(4) && (!request.startsWith("XS") || request == waited))
                continue;
            ArriveUnasked(uclTnif::BuildFrame(MakeReply(request, ++m_seq).text, uclTnif::EOT));
            return;
        }
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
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
    int m_operation = -1;
    int m_stepsLeft = 0;
    int m_passes = 0;
    int m_seq = 0;
    int m_blockSeq = 0;
    int m_silentTicks = 0;
    int m_quietTicks = 0;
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
