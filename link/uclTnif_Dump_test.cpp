#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ConnectedLink.h"
#include "testsupport/ScriptedPrompts.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{
constexpr int Block = 512;

QByteArray blockRequest(int block)
{
    return "EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0');
}

// Random bytes in the given blocks (never a whole erased record), FF elsewhere.
QByteArray memoryWith(std::initializer_list<std::pair<int, int>> ranges, quint32 seed = 7)
{
    QByteArray memory(SimInstrument::MemorySize, char(0xFF));
    QRandomGenerator random(seed);
    for (auto [from, to] : ranges)
        for (int i = from * Block; i < (to + 1) * Block; ++i)
            memory[i] = char(random.bounded(0xFF)); // 0x00..0xFE
    return memory;
}

class MemoryDownload : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.connect());
        c.link.setPrompts(&prompts);
    }
    int logLines(const QString &start) const
    {
        int n = 0;
        for (const QString &line : c.serialLog().split(QStringLiteral("\r\n")))
            n += line.mid(9).startsWith(start) ? 1 : 0;
        return n;
    }
    // A failed range beeps through the prompts like every other refusal.
    ScriptedPrompts prompts;
    ConnectedLink c;
};
} // namespace

TEST_F(MemoryDownload, FullDumpCopiesEveryBlockIntoAFreshImage)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    {
        QFile old(c.imagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(SimInstrument::MemorySize, 0x00));
    }
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 0, 1023));
    EXPECT_EQ(c.image(), c.sim.memory());
    ASSERT_EQ(c.requests().size(), 1024);
    EXPECT_EQ(c.requests().first(), QByteArray("EP,R,0000"));
    EXPECT_EQ(c.requests().last(), QByteArray("EP,R,03FF"));
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(prompts.beeps, 0);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Started.")), 1);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 1024);
}

TEST_F(MemoryDownload, PartialDumpKeepsTheRestOfAnExistingImage)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    {
        QFile old(c.imagePath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(SimInstrument::MemorySize, 0x00));
    }
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 5, 7));
    QByteArray expected(SimInstrument::MemorySize, 0x00);
    expected.replace(5 * Block, 3 * Block, c.sim.memory().mid(5 * Block, 3 * Block));
    EXPECT_EQ(c.image(), expected);

    // A missing image is created blank first; a reversed range still reads its first block.
    QFile::remove(c.imagePath());
    c.clearRequests();
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 9, 3));
    EXPECT_EQ(c.requests(), QList<QByteArray>({blockRequest(9)}));
    expected.fill(char(0xFF));
    expected.replace(9 * Block, Block, c.sim.memory().mid(9 * Block, Block));
    EXPECT_EQ(c.image(), expected);
}

TEST_F(MemoryDownload, FastDumpOfBlankMemoryRequestsThirtyFourBlocks)
{
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    QList<QByteArray> expected;
    for (auto [from, to] :
         {std::pair{0, 0}, {64, 66},   {128, 128}, {152, 152}, {176, 176}, {200, 200}, {224, 224}, {248, 248},
          {272, 272},      {296, 296}, {320, 320}, {344, 344}, {511, 511}, {384, 386}, {639, 639}, {512, 514},
          {640, 640},      {704, 706}, {768, 768}, {832, 834}, {896, 896}, {960, 962}})
        for (int b = from; b <= to; ++b)
            expected << blockRequest(b);
    EXPECT_EQ(c.requests(), expected);
    EXPECT_EQ(c.image(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 1);
}

TEST_F(MemoryDownload, FastDumpImageEqualsTheMemoryWhereDataLies)
{
    QByteArray memory = memoryWith({{0, 9}, {200, 210}, {384, 390}, {512, 639}, {704, 706}});
    memory.replace(896 * Block, 256, QByteArray(256, 0x11)); // history: one half of its first block
    c.sim.setMemory(memory);
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_EQ(c.image(), memory);
    EXPECT_LT(c.requests().size(), 250);
    EXPECT_TRUE(c.requests().contains(blockRequest(638))) << "a wrapped ring is read whole";
}

TEST_F(MemoryDownload, BlockTimeOutAsksForARetry)
{
    c.sim.injectFault(SimInstrument::Fault::WithheldBlock, blockRequest(65));
    EXPECT_FALSE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_TRUE(c.link.BinaryRetry());
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(c.requests().last(), blockRequest(65)) << "the download ends at the lost block";
    EXPECT_TRUE(c.serialLog().contains(QStringLiteral("= timeout =")));
    EXPECT_EQ(prompts.beeps, 2) << "one for the range, one for the download";
}

TEST_F(MemoryDownload, RangeThatFailsMakesTheFastDumpFail)
{
    c.sim.setMemory(memoryWith({{0, 9}}));
    c.sim.injectFault(SimInstrument::Fault::LineError, blockRequest(5), 1, LineError::Framing);
    EXPECT_FALSE(c.link.GetFastBinDump(c.imagePath()));
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(c.requests().last(), blockRequest(962)) << "the other areas are still read";
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(prompts.beeps, 2) << "one for the failed range, one for the download";
}

TEST_F(MemoryDownload, CancelEndsCleanlyAndTheLinkGoesOn)
{
    c.sim.setMemory(memoryWith({{0, 1023}}));
    QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [&](const QByteArray &request) {
        if (request == blockRequest(40))
            c.link.setCancel(true);
    });
    EXPECT_FALSE(c.link.GetBinDump(c.imagePath(), 0, 1023));
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
    EXPECT_EQ(c.requests().last(), blockRequest(40));
    EXPECT_EQ(c.image().mid(40 * Block, Block), QByteArray(Block, char(0xFF)))
        << "the cancelled block is dropped";
    EXPECT_EQ(c.image().left(40 * Block), c.sim.memory().left(40 * Block));

    // The block that was on its way does not disturb the next exchange.
    clsInstrument record;
    c.clearRequests();
    EXPECT_TRUE(c.link.GetInstPart("IN,R,", &record));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"IN,R,"}));
    EXPECT_EQ(record.SerialNo(), c.sim.serialNo);
}

TEST_F(MemoryDownload, ReadBinDumpHandsTheImageOnAndLogs)
{
    QString seen;
    EXPECT_TRUE(c.link.ReadBinDump(c.imagePath(), [&](const QString &path) {
        seen = path;
        return false;
    }));
    EXPECT_EQ(seen, c.imagePath());
    EXPECT_TRUE(c.link.ReadBinDump(c.imagePath(), {}));
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Started.")), 2);
    EXPECT_EQ(logLines(QStringLiteral("--- Dump List Download Finished. ---(")), 2);
}
