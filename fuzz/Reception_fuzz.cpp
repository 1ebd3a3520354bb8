// Bytes arriving on the serial line in pieces, with protocol ticks between them, while the link waits
// in one of its states: the reception cuts frames, answers multi-frame replies, resends, stores memory
// block pieces into an image file and parses every frame.
//
// Input: byte 0 chooses the waiting state (and a memory block for the block state), byte 1 holds
// flags; then pieces, each a length byte (its top bit: a protocol tick after the piece) and the bytes.
#include "core/clsInstrument.h"
#include "fuzz/FuzzSupport.h"
#include "link/PortTransport.h"
#include "link/TickSource.h"
#include "link/uclTnif.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// A line whose other end is the fuzz input; what the link sends goes nowhere.
class FuzzLine : public PortTransport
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
    bool write(const QByteArray &) override { return m_open; }
    qint64 bytesAvailable() const override { return m_rx.size(); }
    QByteArray readAll() override { return std::exchange(m_rx, {}); }

    void arrive(const QByteArray &bytes) { m_rx += bytes; }

  private:
    QString m_name;
    bool m_open = false;
    QByteArray m_rx;
};

// A tick that never fires by itself; the input decides when the link ticks.
class QuietTicks : public TickSource
{
  public:
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int milliseconds) override { m_interval = milliseconds; }

  private:
    bool m_active = false;
    int m_interval = 100;
};

const qint32 States[] = {LinkStatus::Idle,      LinkStatus::ConnectedIdle, LinkStatus::MultiFrame,
                         LinkStatus::ReadWait,  LinkStatus::WriteWait,     LinkStatus::Done,
                         LinkStatus::BlockWait, LinkStatus::Failed};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QString image = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
    clsInstrument record;
    uclTnif link;
    auto *line = new FuzzLine;
    link.mscComm().setTransport(line);
    link.setTickSources(new QuietTicks, new QuietTicks);
    link.setRetry(3);
    link.setTimeout(3);
    link.setInstrument(&record);
    link.setBinDumpPath(image);
    link.setCommPort(QStringLiteral("fuzz"));
    link.setPortOpen(true);

    const qint32 state = States[data[0] % std::size(States)];
    if (state == LinkStatus::BlockWait) {
        QFile::remove(image);
        link.PrepareBlock(data[0] / std::size(States) * 4 % 1024);
    }
    link.setStatus(state);
    link.setCancel(data[1] & 1);
    if (data[1] & 2) // a request in flight, as the operations leave LastFrame
        link.DataSend(uclTnif::BuildFrame(data[1] & 4 ? "EF,R," : "IH,R,", uclTnif::EOT), true);

    size_t at = 2;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at] & 0x7F, size - at - 1);
        const bool tick = data[at] & 0x80;
        line->arrive(FuzzSupport::Bytes(data + at + 1, length));
        link.PumpReception();
        if (tick)
            link.ProtocolTick();
        at += 1 + length;
    }
    link.setInstrument(nullptr);
    return 0;
}
