// A memory block has no frame: a copy of a block sent twice, or a block answered later than the quiet
// wait after its time-out, fits any later block's wait. The automatic mode with the clear on, against
// an instrument that does so once: the line is seen out of step, the read is proven by a read the other
// way round, and the image is the memory byte for byte, its logs stored and the logger cleared after the
// check read before the erase agreed. Never a clear on an image that is not the memory.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadSequences.h"
#include "link/uclTnif.h"

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

constexpr std::array<bool, 3> DisturbedRunClears{true, true, false};

const QString DisturbedRunComplete = QStringLiteral("VQ-3500 Automatic Download Complete.");
const QString DisturbedRunFailed = QStringLiteral("VQ-3500 Automatic Download Failed.");
const QString NoTwoReadsAgreeLine = QStringLiteral(
    "The memory of VQ35-0001234 was read while the line to it was out of step, and no two of three reads of it "
    "agree byte for byte: nobody can tell which bytes are its memory. None of its logs were stored, its logger "
    "stays marked as holding logs not stored and is not cleared. Check the cable and the adapter, then "
    "download it again.");

const QString ReadAgainFailedLine = QStringLiteral(
    "The memory of VQ35-0001234 was read while the line to it was out of step, and it could not be read again to "
    "prove that read: none of its logs were stored, its logger stays marked as holding logs not stored and is not "
    "cleared. Check the cable and the adapter, then download it again.");

// Block requests of one read of the sample memory by the used-area download.
constexpr int SampleReadBlocks = 36;
// Protocol ticks after which the rig's link gives a block up (a 3 s reply time-out), and a little more
// than that and its quiet wait together.
constexpr int BlockTimeOutTicks = 30;
constexpr int LaterThanTheQuietWait = BlockTimeOutTicks + 12;

struct DisturbedCase {
    const char *name;
    SimInstrument::Fault fault;
    int block; // the block request it falls on, from 0
    int ticks; // how long after the request (held) or after the first copy (twice)
};

void PrintTo(const DisturbedCase &c, std::ostream *os)
{
    *os << c.name;
}

class DisturbedRead : public ::testing::TestWithParam<DisturbedCase>
{
};

} // namespace

TEST_P(DisturbedRead, ClearsOnlyAnImageThatIsTheMemory)
{
    const DisturbedCase &c = GetParam();
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(c.fault, "EP,R,", 1, c.ticks, c.block);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.sim.heldAnswersSent(), 1) << "the block came late or twice";
    EXPECT_FALSE(r.sim.powered()) << "switched off at the end";
    EXPECT_TRUE(r.Image() == memory) << "the image is the memory";
    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunComplete)) << Dump(r.InfoLines()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    BlocksOutOfTheirPlace, DisturbedRead,
    ::testing::Values(
        DisturbedCase{"FirstBlockTwiceSoon", SimInstrument::Fault::AnsweredTwice, 0, 0},
        DisturbedCase{"FirstBlockTwiceInATick", SimInstrument::Fault::AnsweredTwice, 0, 1},
        DisturbedCase{"FirstBlockTwiceLater", SimInstrument::Fault::AnsweredTwice, 0, 5},
        DisturbedCase{"MiddleBlockTwiceSoon", SimInstrument::Fault::AnsweredTwice, 16, 0},
        DisturbedCase{"MiddleBlockTwiceInATick", SimInstrument::Fault::AnsweredTwice, 16, 1},
        DisturbedCase{"MiddleBlockTwiceLater", SimInstrument::Fault::AnsweredTwice, 16, 5},
        DisturbedCase{"LastBlockTwiceSoon", SimInstrument::Fault::AnsweredTwice, SampleReadBlocks - 1, 0},
        DisturbedCase{"LastBlockTwiceInATick", SimInstrument::Fault::AnsweredTwice, SampleReadBlocks - 1, 1},
        DisturbedCase{"LastBlockTwiceLater", SimInstrument::Fault::AnsweredTwice, SampleReadBlocks - 1, 5},
        DisturbedCase{"FirstBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, 0,
                      LaterThanTheQuietWait},
        DisturbedCase{"MiddleBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, 16,
                      LaterThanTheQuietWait},
        DisturbedCase{"LastBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, SampleReadBlocks - 1,
                      LaterThanTheQuietWait}),
    [](const ::testing::TestParamInfo<DisturbedCase> &info) { return std::string(info.param.name); });

// A logger that keeps logging while it is read, on a line out of step: each read differs from the others,
// so none is known to be the memory. Nothing of the image is stored and the logger is kept.
TEST(DisturbedRead, ThreeReadsThatAllDifferFailTheDownloadAndKeepTheLogger)
{
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    QByteArray memory = r.sim.memory();
    // A power event's byte that is in use either way: the used-area download reads the same blocks.
    const int changing = int(memory.indexOf(char(0x01)));
    ASSERT_GE(changing, 0);
    ASSERT_LT(changing, SimInstrument::BlockSize);
    r.sim.injectFault(SimInstrument::Fault::SlowAnswer, "EP,R,", 1, LaterThanTheQuietWait, 16);
    // Every serial-number question after a read: the memory has moved on meanwhile.
    int blockRequests = 0;
    QObject::connect(&r.sim, &SimInstrument::requestReceived, [&](const QByteArray &command) {
        if (command.startsWith("EP,R,"))
            ++blockRequests;
        else if (command.startsWith("IN,R,") && blockRequests > 0) {
            QByteArray now = r.sim.memory();
            now[changing] = char(quint8(now[changing]) + 1);
            r.sim.setMemory(now);
        }
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("XC,W,"), 0);
    EXPECT_EQ(r.sim.memory().left(changing), memory.left(changing));
    EXPECT_EQ(r.sim.memory().mid(changing + 1), memory.mid(changing + 1)) << "the logger keeps its memory";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    ExpectRedLine(r, NoTwoReadsAgreeLine);
    EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunFailed));
    EXPECT_GE(blockRequests, 3 * SampleReadBlocks) << "three reads";
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: no two of 3 reads agree >>>")), 1);
}

// A healthy line pays nothing for the proof: a download without a clear reads the memory once.
TEST(DisturbedRead, AHealthyDownloadWithoutAClearReadsTheMemoryOnce)
{
    Rig r({true, false, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    EXPECT_EQ(r.RequestCount("EP,R,"), SampleReadBlocks);
    EXPECT_EQ(r.RequestCount("EP,R,0000"), 1);
    EXPECT_TRUE(r.Image() == memory);
    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// A read the line disturbed that then failed (Download Logger Data, the 35th block request of the read and
// of its repeat withheld) cannot be read again to prove it: nothing of its image is stored, not even the
// areas read before the failure. The page says the one true reason, that the download failed, and not
// that a read made could not be read again; the serial log says what happened.
TEST(DisturbedRead, AFailedReadOnALineOutOfStepStoresNothingOfItsImageAndSaysItFailed)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    const QByteArray memory = r.sim.memory();
    // The 35th block request of the read and of its repeat (each fault counts the requests it lets pass,
    // the other's taken one aside).
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1, 0, 34);
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1, 0, 68);
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0) << "read before the failure, not stored";
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0) << "read before the failure, not stored";
    ExpectRedLine(r, QStringLiteral("Data Download Failed."));
    EXPECT_FALSE(r.InfoTexts().contains(ReadAgainFailedLine)) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: the line was out of step while it was "
                                           "read, and it failed >>>")),
              1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Not read: the memory was read while the line was out of step, and "
                                           "it was not read again >>>")),
              2)
        << "both importers";
    EXPECT_EQ(r.SerialCount(QStringLiteral("no second read agreed with it")), 0);
}
