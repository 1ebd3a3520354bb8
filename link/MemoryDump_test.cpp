#include "link/MemoryDump.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

using namespace MemoryDump;

namespace
{

// A logger memory read block by block into an image, recording every request.
class FakeLink : public RangeReader, public BlockReader
{
  public:
    QByteArray memory = QByteArray(ImageSize, char(0xFF));
    QByteArray image = QByteArray(ImageSize, char(0xFF));
    std::vector<int> requested;
    QSet<int> failingBlocks; // the link fails on these
    int cancelAtBlock = -1;  // the user cancels while this block is awaited
    bool cancel = false;
    int areas = 0;

    bool readBlock(qint16 block) override
    {
        requested.push_back(block);
        if (block == cancelAtBlock)
            cancel = true;
        if (cancel || failingBlocks.contains(block))
            return false;
        image.replace(block * BlockSize, BlockSize, memory.mid(block * BlockSize, BlockSize));
        return true;
    }
    bool readRange(qint16 sb, qint16 eb, qint16 recsize) override
    {
        cancel = false;
        ReadBlockRange(*this, sb, eb, recsize);
        const int last = requested.back();
        return !cancel && !failingBlocks.contains(last);
    }
    qint16 inRecord(qint32 address, qint16 recsize, bool stopAtEmpty) override
    {
        return RecordUsage(image.mid(address, BlockSize), recsize, stopAtEmpty);
    }
    bool cancelled() const override { return cancel; }
    void areaFinished() override { ++areas; }

    void fill(int fromBlock, int toBlock, char value = 0x11)
    {
        for (int b = fromBlock; b <= toBlock; ++b)
            memory.replace(b * BlockSize, BlockSize, QByteArray(BlockSize, value));
    }
};

std::vector<int> blocks(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> out;
    for (auto [from, to] : ranges)
        for (int b = from; b <= to; ++b)
            out.push_back(b);
    return out;
}

} // namespace

TEST(RecordUsage, ReportsUsedAndEmptyRecords)
{
    const QByteArray blank(BlockSize, char(0xFF));
    QByteArray secondHalfUsed = blank;
    secondHalfUsed[300] = 0;
    QByteArray firstHalfUsed = blank;
    firstHalfUsed[0] = 0x45;
    QByteArray full(BlockSize, 0);
    struct Case {
        QByteArray block;
        qint16 recsize;
        bool stop;
        qint16 expected;
    } cases[] = {
        {blank, 256, false, 1},
        {full, 256, false, 2},
        {secondHalfUsed, 256, false, 3},
        {secondHalfUsed, 256, true, 1},
        {firstHalfUsed, 256, true, 3},
        {firstHalfUsed, 16, true, 3},
        {full, 16, true, 2},
        {secondHalfUsed, 512, false, 2},
        {blank, 0, false, 1},
        {full, -4, true, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordUsage(c.block, c.recsize, c.stop), c.expected)
            << "recsize " << c.recsize << " stop " << c.stop;
}

TEST(BlockRange, ReadsAtLeastTheFirstBlockAndStopsAfterThreeEmptyBlocks)
{
    FakeLink link;
    ReadBlockRange(link, 7, 5, 0);
    EXPECT_EQ(link.requested, std::vector<int>({7}));

    link.requested.clear();
    link.fill(10, 13);
    ReadBlockRange(link, 10, 40, 256);
    EXPECT_EQ(link.requested, blocks({{10, 16}}));

    // An empty block between used ones restarts the count.
    FakeLink gaps;
    gaps.fill(0, 1);
    gaps.fill(3, 3);
    ReadBlockRange(gaps, 0, 40, 256);
    EXPECT_EQ(gaps.requested, blocks({{0, 6}}));

    // The last block of the range is not tested; a failure ends the range.
    FakeLink failing;
    failing.failingBlocks = {2};
    ReadBlockRange(failing, 0, 9, 0);
    EXPECT_EQ(failing.requested, blocks({{0, 2}}));
}

TEST(UsedAreas, BlankMemoryCostsThirtyFourRequestsInOrder)
{
    FakeLink link;
    const auto outcome = ReadUsedAreas(link);
    const std::vector<int> expected = blocks(
        {{0, 0},     {64, 66},   {128, 128}, {152, 152}, {176, 176}, {200, 200}, {224, 224}, {248, 248},
         {272, 272}, {296, 296}, {320, 320}, {344, 344}, {511, 511}, {384, 386}, {639, 639}, {512, 514},
         {640, 640}, {704, 706}, {768, 768}, {832, 834}, {896, 896}, {960, 962}});
    EXPECT_EQ(link.requested, expected);
    EXPECT_FALSE(outcome.endedEarly);
    EXPECT_FALSE(outcome.rangeFailed);
    EXPECT_EQ(link.areas, 7);
}

TEST(UsedAreas, EachAreaRuleReadsWhereTheDataLies)
{
    FakeLink link;
    link.fill(0, 20);             // power events: both halves of block 0 used
    link.fill(152, 152 + 24 - 1); // alarm-trend slot 1 full
    link.fill(176, 176);          // slot 2: first block only, then three empty
    link.fill(384, 511);          // snap-shot ring wrapped: last block used
    link.fill(512, 520);          // interval ring from its start
    QByteArray half(256, 0x22);   // alarm events: first half of block 640 only
    link.memory.replace(640 * BlockSize, 256, half);
    link.fill(768 + 64, 768 + 70); // trouble events: second half of the area
    ReadUsedAreas(link);

    const QSet<int> read(link.requested.begin(), link.requested.end());
    for (int b : blocks({{0, 23}, {152, 175}, {176, 191}, {384, 511}, {512, 523}, {832, 841}}))
        EXPECT_TRUE(read.contains(b)) << b;
    for (int b : {24, 192, 524, 641, 704, 842, 961 + 2 + 1})
        EXPECT_FALSE(read.contains(b)) << b;
    // What was read matches the memory; the rest stays erased.
    for (int b : read)
        EXPECT_EQ(link.image.mid(b * BlockSize, BlockSize), link.memory.mid(b * BlockSize, BlockSize)) << b;
    EXPECT_EQ(link.image.mid(24 * BlockSize, BlockSize), QByteArray(BlockSize, char(0xFF)));
}

TEST(UsedAreas, FailedProbeAndCancelEndTheDownloadAFailedRangeIsReported)
{
    FakeLink probe;
    probe.failingBlocks = {511};
    auto outcome = ReadUsedAreas(probe);
    EXPECT_TRUE(outcome.endedEarly);
    EXPECT_EQ(probe.requested.back(), 511);

    FakeLink cancelled;
    cancelled.fill(128, 128 + 23);
    cancelled.cancelAtBlock = 133;
    outcome = ReadUsedAreas(cancelled);
    EXPECT_TRUE(outcome.endedEarly);
    EXPECT_EQ(cancelled.requested.back(), 133);

    FakeLink range;
    range.fill(0, 40);
    range.failingBlocks = {5};
    outcome = ReadUsedAreas(range);
    EXPECT_FALSE(outcome.endedEarly);
    EXPECT_TRUE(outcome.rangeFailed); // the download goes on, yet it is not a success
    EXPECT_EQ(range.requested.back(), 962);
}
