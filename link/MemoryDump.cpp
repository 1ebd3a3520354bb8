#include "link/MemoryDump.h"

namespace MemoryDump
{

namespace
{
constexpr char Erased = char(0xFF);
constexpr int EmptyRunLimit = 3;
constexpr qint16 AreaBlocks = 128;
constexpr qint16 HalfBlocks = 64;
constexpr qint16 AlarmTrendFirst = 128;
constexpr qint16 AlarmTrendSlots = 10;
constexpr qint16 AlarmTrendSlotBlocks = 24;
constexpr qint16 HalfRecord = 256;
constexpr qint16 SlotTailRecord = 16;

qint32 address(qint16 block)
{
    return qint32(block) * BlockSize;
}

bool isErased(const char *bytes, qint32 count)
{
    for (qint32 i = 0; i < count; ++i)
        if (bytes[i] != Erased)
            return false;
    return true;
}

// Probe the first block; both halves used: the first half; blank: the second half; one of each:
// the area holds nothing more to read. False when the probe failed.
bool readHalves(RangeReader &r, qint16 first)
{
    if (!r.readRange(first, first, 0))
        return false;
    switch (r.inRecord(address(first), HalfRecord, false)) {
    case 2:
        r.readRange(first + 1, first + HalfBlocks - 1, HalfRecord);
        break;
    case 1:
        r.readRange(first + HalfBlocks, first + AreaBlocks - 1, HalfRecord);
        break;
    default:
        break;
    }
    return true;
}

// Ten slots of 24 blocks; a slot whose first 256 bytes are in use is read: 12 more blocks for sure,
// then the rest while records stay in use. False when the download must end.
bool readSlots(RangeReader &r)
{
    for (qint16 k = 0; k < AlarmTrendSlots; ++k) {
        const qint16 s = AlarmTrendFirst + AlarmTrendSlotBlocks * k;
        if (!r.readRange(s, s, 0))
            return false;
        if (r.inRecord(address(s), HalfRecord, true) < 2)
            continue;
        r.readRange(s + 1, s + 12, 0);
        if (r.cancelled())
            return false;
        r.readRange(s + 13, s + AlarmTrendSlotBlocks - 1, SlotTailRecord);
        if (r.cancelled())
            return false;
    }
    return true;
}

// A ring whose last block holds data has wrapped and is read whole; otherwise from its start on.
bool readRing(RangeReader &r, qint16 first)
{
    const qint16 last = first + AreaBlocks - 1;
    if (!r.readRange(last, last, 0))
        return false;
    if (r.inRecord(address(last), BlockSize, false) >= 2)
        r.readRange(first, last - 1, 0);
    else
        r.readRange(first, last - 1, HalfRecord);
    return true;
}

// Wraps the reader to notice ranges that failed after their probe.
class FailureWatch : public RangeReader
{
  public:
    explicit FailureWatch(RangeReader &inner) : inner_(inner) {}
    bool readRange(qint16 sb, qint16 eb, qint16 recsize) override
    {
        const bool ok = inner_.readRange(sb, eb, recsize);
        failed_ = failed_ || !ok;
        return ok;
    }
    qint16 inRecord(qint32 a, qint16 recsize, bool stopAtEmpty) override
    {
        return inner_.inRecord(a, recsize, stopAtEmpty);
    }
    bool cancelled() const override { return inner_.cancelled(); }
    void areaFinished() override { inner_.areaFinished(); }
    bool failed() const { return failed_; }

  private:
    RangeReader &inner_;
    bool failed_ = false;
};

// The used-areas rules run on an image: every block "read" is the image's own.
class ImageRangeWalk : public RangeReader, public BlockReader
{
  public:
    explicit ImageRangeWalk(const QByteArray &image) : image_(image) {}
    bool readRange(qint16 sb, qint16 eb, qint16 recsize) override
    {
        ReadBlockRange(*this, sb, eb, recsize);
        return true;
    }
    bool readBlock(qint16 block) override
    {
        if (!blocks_.contains(block))
            blocks_.append(block);
        return true;
    }
    qint16 inRecord(qint32 a, qint16 recsize, bool stopAtEmpty) override
    {
        return RecordUsage(image_.mid(a, BlockSize), recsize, stopAtEmpty);
    }
    bool cancelled() const override { return false; }
    void areaFinished() override {}
    QList<qint16> blocks() const { return blocks_; }

  private:
    const QByteArray &image_;
    QList<qint16> blocks_;
};
} // namespace

qint16 RecordUsage(const QByteArray &block, qint16 recsize, bool stopAtEmpty)
{
    const qint32 size = qMin<qint32>(block.size(), BlockSize);
    const qint32 step = (recsize <= 0 || recsize > BlockSize) ? BlockSize : recsize;
    qint16 seen = 0;
    for (qint32 offset = 0; offset < size && seen != 3; offset += step) {
        if (isErased(block.constData() + offset, qMin(step, size - offset))) {
            seen |= 1;
            if (stopAtEmpty)
                break;
        } else {
            seen |= 2;
        }
    }
    return seen;
}

void ReadBlockRange(BlockReader &reader, qint16 sb, qint16 eb, qint16 recsize)
{
    int emptyRun = 0;
    qint16 block = sb;
    do {
        if (!reader.readBlock(block))
            return;
        if (recsize > 0 && block < eb) {
            if (reader.inRecord(address(block), recsize, true) == 2)
                emptyRun = 0;
            else if (++emptyRun >= EmptyRunLimit)
                return;
        }
        ++block;
    } while (block <= eb);
}

UsedAreasOutcome ReadUsedAreas(RangeReader &reader)
{
    FailureWatch r(reader);
    const auto areas = {
        +[](RangeReader &x) { return readHalves(x, 0); },
        +[](RangeReader &x) { return readSlots(x); },
        +[](RangeReader &x) { return readRing(x, 384); },
        +[](RangeReader &x) { return readRing(x, 512); },
        +[](RangeReader &x) { return readHalves(x, 640); },
        +[](RangeReader &x) { return readHalves(x, 768); },
        +[](RangeReader &x) { return readHalves(x, 896); },
    };
    UsedAreasOutcome outcome;
    for (const auto area : areas) {
        if (!area(r) || r.cancelled()) {
            outcome.endedEarly = true;
            break;
        }
        r.areaFinished();
    }
    outcome.rangeFailed = r.failed() && !outcome.endedEarly;
    return outcome;
}

QList<qint16> UsedAreaBlocks(const QByteArray &image)
{
    ImageRangeWalk walk(image);
    ReadUsedAreas(walk);
    return walk.blocks();
}

} // namespace MemoryDump
