// The memory read again: the blocks a download asked, in an order given, into the image file or compared
// with an image, each block with the in-step checks of a download's.

#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "link/MemoryDump.h"
#include "testsupport/ConnectedLink.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace
{
constexpr int ReadAgainBlockBytes = 512;

QByteArray askBlock(int block)
{
    return "EP,R," + QByteArray::number(block, 16).toUpper().rightJustified(4, '0');
}

// Random bytes (never a whole erased record) in blocks 0 to 9, FF elsewhere.
QByteArray memoryOfTenBlocks()
{
    QByteArray memory(SimInstrument::MemorySize, char(0xFF));
    QRandomGenerator random(76);
    for (int i = 0; i < 10 * ReadAgainBlockBytes; ++i)
        memory[i] = char(random.bounded(0xFF));
    return memory;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class DumpAgain : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.connect());
        c.sim.setMemory(memoryOfTenBlocks());
    }
    ConnectedLink c;
};
} // namespace

// The used-area read of a blank memory asks 34 blocks: the download's list is those, in that order, each
// once, and a read again of some of them leaves it as it was.
TEST_F(DumpAgain, TheBlocksADownloadAskedAreKeptInTheirOrder)
{
    c.sim.setMemory(QByteArray(SimInstrument::MemorySize, char(0xFF)));
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    QList<QByteArray> asked;
    for (const qint16 block : c.link.BlocksAsked())
        asked << askBlock(block);
    EXPECT_EQ(asked, c.requests());
    EXPECT_EQ(asked.size(), 34);
    EXPECT_EQ(c.link.BlocksAsked().mid(0, 5), QList<qint16>({0, 64, 65, 66, 128}));

    const QList<qint16> download = c.link.BlocksAsked();
    ASSERT_TRUE(c.link.GetBlockList(c.imagePath(), {962, 0}));
    EXPECT_EQ(c.link.BlocksAsked(), download);
}

// The used-area rules run on the image a read left ask the blocks that read asked.
TEST_F(DumpAgain, TheBlocksTheUsedAreasCallForAreThoseTheReadAsked)
{
    EXPECT_EQ(MemoryDump::UsedAreaBlocks(QByteArray(SimInstrument::MemorySize, char(0xFF))).size(), 34);
    ASSERT_TRUE(c.link.GetFastBinDump(c.imagePath()));
    ASSERT_EQ(c.link.BlocksAsked().size(), 43); // blocks 0 to 12 of the power events, then the 30 of the rest
    EXPECT_EQ(MemoryDump::UsedAreaBlocks(c.image()), c.link.BlocksAsked());
    EXPECT_TRUE(c.link.ReadImage() == c.image()) << "held in memory as written";
    // The read tells used records from what it brought, not from the file, which any program may write.
    writeFile(c.imagePath(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_EQ(c.link.inRecord(0, 256, false), 2);
}

// Into the image file: the blocks asked, in the order given, and every other byte of the file kept.
TEST_F(DumpAgain, IntoTheImageAsksTheBlocksInTheOrderGivenAndKeepsTheRest)
{
    writeFile(c.imagePath(), QByteArray(SimInstrument::MemorySize, '\x00'));
    ASSERT_TRUE(c.link.GetBlockList(c.imagePath(), {9, 3, 7}));
    EXPECT_EQ(c.requests(), QList<QByteArray>({"EP,R,0009", "EP,R,0003", "EP,R,0007"}));
    QByteArray expected(SimInstrument::MemorySize, '\x00');
    for (const int block : {3, 7, 9})
        expected.replace(block * ReadAgainBlockBytes, ReadAgainBlockBytes, c.sim.memory().mid(block * ReadAgainBlockBytes, ReadAgainBlockBytes));
    EXPECT_EQ(c.image(), expected);
    EXPECT_EQ(c.link.Status(), LinkStatus::Done);
    // Held in memory as they came: those blocks alone, erased elsewhere, whatever the file held.
    QByteArray held(SimInstrument::MemorySize, '\xFF');
    for (const int block : {3, 7, 9})
        held.replace(block * ReadAgainBlockBytes, ReadAgainBlockBytes,
                     c.sim.memory().mid(block * ReadAgainBlockBytes, ReadAgainBlockBytes));
    EXPECT_TRUE(c.link.ReadImage() == held);
}

// Compared with an image: the answer says which blocks differ, and nothing is written anywhere, not even
// the erasure of a block asked again because it was not had in step.
struct CompareCase {
    const char *name;
    int changedBlock; // of the image compared with, -1 for none
    SimInstrument::Fault fault;
    QByteArray faultOn;
    uclTnif::ReadBack outcome;
    QList<qint16> differing;
    int requests;
};

void PrintTo(const CompareCase &c, std::ostream *out)
{
    *out << c.name;
}

class DumpAgainCompared : public DumpAgain, public ::testing::WithParamInterface<CompareCase>
{
};

TEST_P(DumpAgainCompared, SaysWhichBlocksDifferAndWritesNothing)
{
    const CompareCase &p = GetParam();
    // The image file of the download before, whose blocks a block asked again must not erase.
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 0, 9));
    const QByteArray onDisk = c.image();
    QByteArray image = c.sim.memory();
    if (p.changedBlock >= 0)
        image[p.changedBlock * ReadAgainBlockBytes + 17] = char(image[p.changedBlock * ReadAgainBlockBytes + 17] ^ 0x40);
    if (!p.faultOn.isEmpty())
        c.sim.injectFault(p.fault, p.faultOn);
    c.clearRequests();

    QList<qint16> differing;
    EXPECT_EQ(c.link.CompareBlockList(image, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, &differing), p.outcome);
    EXPECT_EQ(differing, p.differing);
    EXPECT_EQ(c.requests().size(), p.requests);
    EXPECT_EQ(c.requests().first(), QByteArray("EP,R,0009"));
    EXPECT_EQ(c.image(), onDisk) << "the image file as the download left it";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DumpAgainCompared,
    ::testing::Values(
        CompareCase{"Agrees", -1, SimInstrument::Fault::NoReply, {}, uclTnif::ReadBack::Agrees, {}, 10},
        CompareCase{"OneBlockDiffers", 4, SimInstrument::Fault::NoReply, {}, uclTnif::ReadBack::Differs, {4}, 10},
        // Bytes past the block: it is erased in what was read and asked again, never in the file, and so is
        // the block taken before it, which a copy may have filled: with the read's first five blocks once the
        // fifth is in, four before the suspect.
        CompareCase{"ABlockNotHadInStepIsAskedAgain", -1, SimInstrument::Fault::TwoFrames, "EP,R,0006",
                    uclTnif::ReadBack::Agrees, {}, 16},
        CompareCase{"ABlockLostEndsTheRead", -1, SimInstrument::Fault::WithheldBlock, "EP,R,0006",
                    uclTnif::ReadBack::NotRead, {}, 4}),
    [](const auto &info) { return std::string(info.param.name); });

// A lapse between the download and the read again (an exchange that timed out) belongs to neither: the read
// again asks its blocks once each, none of the download's again.
TEST_F(DumpAgain, ALapseBeforeTheReadAgainTakesNoBlockOfTheDownloadAgain)
{
    ASSERT_TRUE(c.link.GetBinDump(c.imagePath(), 0, 9));
    const QByteArray image = c.image();
    c.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R,", 1);
    c.clearRequests();
    clsInstrument record;
    c.link.GetRomNo(&record);
    ASSERT_EQ(c.requests(), QList<QByteArray>({"VP,R,", "XZ,R,", "XS,R,****", "IN,R,", "IN,R,"}))
        << "the serial number's request timed out once";
    ASSERT_TRUE(c.link.LineOutOfStep());
    c.clearRequests();

    EXPECT_EQ(c.link.CompareBlockList(image, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), uclTnif::ReadBack::Agrees);
    EXPECT_EQ(c.requests(), QList<QByteArray>({"EP,R,0009", "EP,R,0008", "EP,R,0007", "EP,R,0006", "EP,R,0005",
                                               "EP,R,0004", "EP,R,0003", "EP,R,0002", "EP,R,0001", "EP,R,0000"}));
}

// A block that timed out ends the read as a download's block does: failed, to be made again.
TEST_F(DumpAgain, ABlockTimedOutEndsTheReadToBeMadeAgain)
{
    writeFile(c.imagePath(), c.sim.memory());
    c.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0002");
    EXPECT_FALSE(c.link.GetBlockList(c.imagePath(), {5, 2, 1}));
    EXPECT_TRUE(c.link.BinaryRetry());
    EXPECT_EQ(c.requests(), QList<QByteArray>({"EP,R,0005", "EP,R,0002"}));
    EXPECT_EQ(c.link.Status(), LinkStatus::ConnectedIdle);
}

// Cancel ends the read at the block it came in, and is no time-out.
TEST_F(DumpAgain, ACancelEndsTheReadAsACancel)
{
    QObject::connect(&c.sim, &SimInstrument::requestReceived, &c.sim, [&](const QByteArray &request) {
        if (request == askBlock(3))
            c.link.setCancel(true);
    });
    EXPECT_EQ(c.link.CompareBlockList(c.sim.memory(), {0, 1, 2, 3, 4, 5}), uclTnif::ReadBack::NotRead);
    EXPECT_FALSE(c.link.BinaryRetry());
    EXPECT_EQ(c.requests().last(), askBlock(3));
}
