// A memory block has no frame: a copy of a block sent twice, or a block answered later than the quiet
// wait after its time-out, fits any later block's wait. The automatic mode with the clear on, against
// an instrument that does so once: the read is proven by a read the other way round, the image is the
// memory byte for byte, its logs stored and the logger cleared, that read being the clear's check. Never
// a clear on an image that is not the memory.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "testsupport/MemoryTransport.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

namespace
{

constexpr std::array<bool, 3> DisturbedRunClears{true, true, false};

const QString DisturbedRunComplete = QStringLiteral("VQ-3500 Automatic Download Complete.");
const QString DisturbedRunFailed = QStringLiteral("VQ-3500 Automatic Download Failed.");
const QString NoTwoReadsAgreeLine = QStringLiteral(
    "The memory of VQ35-0001234 was read 3 times, the second time the other way round, and no read made one way "
    "agreed with a read made the other way: nobody can tell which bytes are its memory. None of its logs were "
    "stored, its logger stays marked as holding logs not stored and is not cleared. Check the cable and the "
    "adapter, then download it again.");

const QString ReadAgainFailedLine = QStringLiteral(
    "The memory of VQ35-0001234 could not be read again, the other way round, to check the first read: none of its "
    "logs were stored, its logger stays marked as holding logs not stored and is not cleared. Check the cable and "
    "the adapter, then download it again.");

// Block requests of one read of the sample memory by the used-area download.
constexpr int SampleReadBlocks = 36;
// Protocol ticks after which the rig's link gives a block up (a 3 s reply time-out), and a little more
// than that and its quiet wait together.
constexpr int BlockTimeOutTicks = 30;
constexpr int LaterThanTheQuietWait = BlockTimeOutTicks + 12;
// Longer than the whole run.
constexpr int NeverByTime = 100000;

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
        // The copy held past any wait of the link's but sent before the next answer, as an instrument that
        // answers one request at a time sends it: it comes right ahead of the next block, or of the serial
        // number asked after the read.
        DisturbedCase{"MiddleBlockTwiceAheadOfTheNextAnswer", SimInstrument::Fault::AnsweredTwiceAheadOfNext, 16,
                      NeverByTime},
        DisturbedCase{"LastBlockTwiceAheadOfTheNextAnswer", SimInstrument::Fault::AnsweredTwiceAheadOfNext,
                      SampleReadBlocks - 1, NeverByTime},
        DisturbedCase{"FirstBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, 0,
                      LaterThanTheQuietWait},
        DisturbedCase{"MiddleBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, 16,
                      LaterThanTheQuietWait},
        DisturbedCase{"LastBlockLaterThanTheQuietWait", SimInstrument::Fault::SlowAnswer, SampleReadBlocks - 1,
                      LaterThanTheQuietWait}),
    [](const ::testing::TestParamInfo<DisturbedCase> &info) { return std::string(info.param.name); });

// A block sent twice on every time it is asked: whatever the copy's delay, no erase of a memory that is not
// the image stored. Its copy right after it (before the next tick), or a tick later, fills the next block's
// wait each time the block is asked again with its neighbours, so no read of that stretch is ever had in step:
// the download fails, nothing is stored or cleared. A copy five ticks later, past the short quiet, lands in
// another block in the first read, where the lapse it makes is found; the blocks asked again then put the four
// blocks before the suspect ahead of it, so block 0180 follows the erased 01FF there, and the quiet after the
// first block after erased ones finds its copy at 0180 itself on each ask, until the read's tries are spent
// (ten copies in all): that stretch is never had in step, and nothing is stored or cleared either.
struct EveryReadCase {
    const char *name;
    int ticks;    // after the block's own answer
    bool cleared; // else the download fails
    int copies;   // the block's copies sent in all (ten are staged): one a read (two), or every one
};

void PrintTo(const EveryReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class DisturbedEveryRead : public ::testing::TestWithParam<EveryReadCase>
{
};

TEST_P(DisturbedEveryRead, NeverClearsAnImageThatIsNotTheMemory)
{
    const EveryReadCase &c = GetParam();
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,0180", 10, c.ticks);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.sim.heldAnswersSent(), c.copies);
    if (c.cleared) {
        EXPECT_TRUE(r.Image() == memory);
        ExpectSampleStored(r);
        EXPECT_EQ(r.RequestCount("XC,W,"), 1);
        EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunComplete)) << Dump(r.InfoLines()).toStdString();
    } else {
        EXPECT_EQ(r.RequestCount("XC,"), 0);
        EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
        EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
        EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
        EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunFailed)) << Dump(r.InfoLines()).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisturbedEveryRead,
                         ::testing::Values(EveryReadCase{"MiddleBlockTwiceSoon", 0, false, 10},
                                           EveryReadCase{"MiddleBlockTwiceInATick", 1, false, 10},
                                           EveryReadCase{"MiddleBlockTwiceLater", 5, false, 10}),
                         [](const ::testing::TestParamInfo<EveryReadCase> &info) { return std::string(info.param.name); });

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
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: the read made the other way round agrees "
                                           "with neither read made the first way >>>")),
              1);
}

// A block's copy that fills the next block's wait exactly, on every ask (the next request left unanswered, so
// nothing is over and nothing times out): two reads in the same order hold the copy in the same place and agree
// with each other; only the read the other way round, which asks the next block first, differs from them. So no
// two reads in opposite orders agree: nothing is stored and the logger is kept.
TEST(DisturbedRead, ABlocksCopyFillingTheNextWaitOnEveryAskIsNeverStored)
{
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0180", 10);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.sim.heldAnswersSent(), 4) << "a copy in each of three reads and in the pass during the pause";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    ExpectRedLine(r, NoTwoReadsAgreeLine);
    EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunFailed));
}

// A healthy download without a clear reads its blocks twice, the second time the other way round, the serial
// number asked after each read, then asks alone each block that holds the bytes of the block asked right before
// it in both reads (the sample's erased blocks between erased blocks), the serial number after each, and stores
// what the reads agree on.
TEST(DisturbedRead, AHealthyDownloadReadsItsBlocksTwiceTheSecondTimeTheOtherWayRound)
{
    Rig r({true, false, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    const QList<QByteArray> requests = r.Requests();
    const qsizetype first = requests.indexOf("EP,R,0000");
    ASSERT_GE(first, 0);
    const QList<QByteArray> alone = SampleAloneRequests();
    EXPECT_EQ(requests.mid(first, 2 * SampleReadBlocks + 2 + alone.size()),
              SampleBlockRequests + QList<QByteArray>{"IN,R,"} + SampleBlockRequestsReversed +
                  QList<QByteArray>{"IN,R,"} + alone);
    EXPECT_EQ(r.RequestCount("EP,R,"), 2 * SampleReadBlocks + SamplePassBlockRequests);
    EXPECT_TRUE(r.Image() == memory);
    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

// A read that failed (Download Logger Data, the 35th block request of the read and of its repeat withheld)
// cannot be read again to prove it: nothing of its image is stored, not even the areas read before the
// failure. The page says the one true reason, that the download failed, and not that a read made could not
// be read again; the serial log says what happened.
TEST(DisturbedRead, AFailedReadStoresNothingOfItsImageAndSaysItFailed)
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
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: it failed >>>")), 1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Not read: the memory was not read whole twice, the other way round "
                                           "the second time >>>")),
              2)
        << "both importers";
    EXPECT_EQ(r.SerialCount(QStringLiteral("no second read agreed with it")), 0);
}

// A cancel during the read again is said as a cancel in the first read is: the cancel's line alone, not
// that the read could not be read again. Nothing of the disturbed read is stored.
TEST(DisturbedRead, ACancelDuringTheReadAgainSaysTheCancelAlone)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    // The read again asks the first read's last block first.
    r.OnRequest("EP,R,03C2", 2, [&r] { r.w->progressWindow().cmdUpload->click(); });
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(r.RequestCount("EP,R,03C2"), 2) << "cancelled in the read again";
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(9993)), 1);
    EXPECT_FALSE(r.InfoTexts().contains(ReadAgainFailedLine)) << Dump(r.InfoLines()).toStdString();
    EXPECT_FALSE(r.InfoTexts().contains(NoTwoReadsAgreeLine));
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: read 2 was cancelled >>>")), 1);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
}

// Another instrument taking the line while the memory is read again: only the serial number asked after
// the read again can tell, since both reads agree. Nothing is stored as the first one's, and nothing is
// cleared.
TEST(DisturbedRead, AnotherInstrumentDuringTheReadAgainStoresNothingAndClearsNothing)
{
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,0000", 1, 5);
    r.OnRequest("EP,R,03C2", 2, [&r] { r.sim.serialNo = QStringLiteral("OTHER-0002"); });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("EP,R,03C2"), 2) << "read once and again";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectRedLine(r, QStringLiteral("The instrument answered with the serial number VQ35-0001234 before its memory "
                                    "was read and OTHER-0002 after it: nobody can tell whose memory was read. None of "
                                    "its logs were stored, both instruments stay marked as holding logs not stored, "
                                    "and neither logger will be cleared. Download each instrument again on its own."));
}

// The used-area read chooses its blocks from what it read: a copy of a half-used block in the place of the
// calibration history's first block (the next request left unanswered) makes it read nothing more of that
// area. A lapse elsewhere has the read read again, the same blocks, which then agree on the real bytes;
// those call for blocks no read asked. The logs read are stored, the download is not whole, and the logger
// is not cleared: a check read of the blocks asked would not see the logs in the others.
TEST(DisturbedRead, AReadThatChoseItsBlocksFromAnotherBlocksBytesIsNotWhole)
{
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    QByteArray memory = SampleImage();
    memory.replace(0x342 * SimInstrument::BlockSize, 256, QByteArray(256, '\x22')); // trouble events, one half
    for (int block = 0x380; block <= 0x385; ++block) // calibration history, its first half in use
        memory.replace(block * SimInstrument::BlockSize, SimInstrument::BlockSize, QByteArray(SimInstrument::BlockSize, char(block)));
    r.sim.setMemory(memory);
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0342");
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,0000", 1, 5);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("EP,R,0381"), 0) << "the history's blocks after its first were never asked";
    EXPECT_GE(r.RequestCount("EP,R,0380"), 2) << "read again";
    ExpectSampleStored(r);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectRedLine(r, QStringLiteral(
                         "The first read of the memory of VQ35-0001234 chose the blocks it read from bytes that the "
                         "reads which proved it did not find there, so some of its logs may not have been read. The "
                         "logs read were stored, but its logger stays marked as holding logs not stored and is not "
                         "cleared. Download it again."));
}

// A block's copy taken as a later block's bytes: the copy comes a few ticks after the block, while a later
// block is asked, whose own answer follows it a tick later (here the rig holds that answer a tick: an answer
// and a copy that come in one tick reach the link together, too many bytes, and are caught at once). The
// copy fills that block's wait whole, and the lapse is seen only at the next block: the block taken just
// before is asked again after the four blocks before it (the read's first five once the fifth is in, for a
// suspect among them) and before the block that found the lapse, so the first read
// ends as the memory is, every block's last request after another block than in the read the other way
// round. The proof's read again agrees with it: the whole download costs two reads. The automatic mode
// downloads only (no clear), so only the download's reads are counted.
namespace
{
struct CopyCase {
    const char *name;
    int block;     // the block request answered twice, from 0
    int copyAfter; // ticks after the block; the block request then waiting answers a tick late
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class CopyTakenAsALaterBlock : public ::testing::TestWithParam<CopyCase>
{
};
} // namespace

TEST_P(CopyTakenAsALaterBlock, IsProvenByTheReadTheOtherWayRoundAndTheFirstReadIsTheMemory)
{
    const CopyCase &c = GetParam();
    Rig r(std::array<bool, 3>{true, false, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,", 1, c.copyAfter, c.block);
    // Counted past the request the first fault takes.
    r.sim.injectFault(SimInstrument::Fault::SlowAnswer, "EP,R,", 1, 1, c.block + c.copyAfter - 1);
    // The image as the first read left it, when the serial number is asked after it.
    QByteArray firstRead;
    bool reading = false;
    QObject::connect(&r.sim, &SimInstrument::requestReceived, [&](const QByteArray &command) {
        if (command.startsWith("EP,R,"))
            reading = true;
        else if (command.startsWith("IN,R,") && reading && firstRead.isEmpty())
            firstRead = r.Image();
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.sim.heldAnswersSent(), 2) << "the block came twice, the later one a tick late";
    EXPECT_TRUE(firstRead == memory) << "the first read is the memory";
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read proven: read 2 agrees with a read made the other way round "
                                           ">>>")),
              1)
        << "two reads of the memory";
    EXPECT_TRUE(r.Image() == memory);
    ExpectSampleStored(r);
    EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunComplete)) << Dump(r.InfoLines()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(BlocksOutOfTheirPlace, CopyTakenAsALaterBlock,
                         ::testing::Values(CopyCase{"FirstBlock", 0, 4}, CopyCase{"MiddleBlock", 16, 3}),
                         [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

// Cancel pressed while a block is on its way (it comes a tick after its request): the block is dropped, and
// a read cancelled is no proven memory, so nothing of it is stored, however healthy the line; the page says
// the download was cancelled and that nothing was stored.
TEST(DisturbedRead, ACancelledReadStoresNothing)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    // The 20th block request: the snap shots and the power events are read before it.
    r.sim.injectFault(SimInstrument::Fault::SlowAnswer, "EP,R,", 1, 1, 19);
    r.OnRequest("EP,R,", 20, [&r] { r.w->progressWindow().cmdUpload->click(); });
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(r.sim.heldAnswersSent(), 1) << "the block came after the cancel";
    EXPECT_EQ(r.RequestCount("EP,R,"), 20) << "not read again";
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    ExpectRedLine(r, QStringLiteral("The log data download was cancelled: nothing read from the logger was stored. "
                                    "Download it again before clearing the logger."));
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read not proven: it was cancelled >>>")), 1);
}

// A read again that does not count is said as it happened: the read made the other way round failed; it was
// whole but differed, and the third read, made the first way, failed; or the serial number went unanswered
// after it. The page says that reason alone, in red, and nothing of the image is stored.
namespace
{
const QString ThirdReadFailedLine = QStringLiteral(
    "The memory of VQ35-0001234 was read again, the other way round, and that read could not confirm the first; "
    "the third read, made to tell which bytes are its memory, failed: none of its logs were stored, its logger "
    "stays marked as holding logs not stored and is not cleared. Check the cable and the adapter, then download "
    "it again.");
const QString UnansweredAfterReadAgainLine = QStringLiteral(
    "The instrument did not answer with its serial number after its memory was read again to check the first "
    "read: nobody can tell that this read was the memory of VQ35-0001234, so none of its logs were stored, its "
    "logger stays marked as holding logs not stored and is not cleared. Check the cable and the instrument's "
    "power, then download it again.");

// A memory whose every block holds bytes of its own (its number first), but for blocks 0100, 0101 and 0102,
// which hold the same.
QByteArray OneBlockBetweenTwoOfItsBytes()
{
    QByteArray memory(SimInstrument::MemorySize, '\0');
    for (int block = 0; block < SimInstrument::MemorySize / SimInstrument::BlockSize; ++block) {
        char *bytes = memory.data() + block * SimInstrument::BlockSize;
        for (int i = 0; i < SimInstrument::BlockSize; ++i)
            bytes[i] = char((block * 7 + i) & 0xFF);
        bytes[0] = char(block >> 8);
        bytes[1] = char(block & 0xFF);
    }
    const QByteArray middle = memory.mid(0x101 * SimInstrument::BlockSize, SimInstrument::BlockSize);
    memory.replace(0x100 * SimInstrument::BlockSize, SimInstrument::BlockSize, middle);
    memory.replace(0x102 * SimInstrument::BlockSize, SimInstrument::BlockSize, middle);
    return memory;
}

struct NotProvenCase {
    const char *name;
    std::function<void(Rig &)> fault;
    QString said;   // on the page
    QString serial; // in the serial log
    QString importers = QStringLiteral("<<< Not read: the memory was not read whole twice, the other way round the "
                                       "second time >>>"); // each importer's line in the serial log
};

void PrintTo(const NotProvenCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadAgainNotCounted : public ::testing::TestWithParam<NotProvenCase>
{
};
} // namespace

TEST_P(ReadAgainNotCounted, SaysWhatHappened)
{
    const NotProvenCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    c.fault(r);
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 0);
    ExpectRedLine(r, c.said);
    for (const QString &other : {ReadAgainFailedLine, ThirdReadFailedLine, UnansweredAfterReadAgainLine,
                                 NoTwoReadsAgreeLine, Rig::Text(9993)})
        if (other != c.said)
            EXPECT_FALSE(r.InfoTexts().contains(other)) << other.toStdString();
    // The download's first read went well: its failure is not said, the reason stands alone.
    EXPECT_FALSE(r.InfoTexts().contains(QStringLiteral("Data Download Failed."))) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.SerialCount(c.serial), 1);
    EXPECT_EQ(r.SerialCount(c.importers), 2) << "both importers";
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReadAgainNotCounted,
    ::testing::Values(
        // The fifth block the reversed read asks withheld, in it and in its repeat (each fault counts the block
        // requests it lets pass, the one the other takes aside).
        NotProvenCase{"ReversedReadFailed",
                      [](Rig &r) {
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1, 0, SampleReadBlocks + 4);
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1, 0, SampleReadBlocks + 8);
                      },
                      ReadAgainFailedLine, QStringLiteral("<<< Memory read not proven: read 2 failed >>>")},
        // A bit flipped in the reversed read, then block 0004 withheld in the third read and in its repeat.
        NotProvenCase{"ThirdReadFailed",
                      [](Rig &r) {
                          r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0181", 1, 100, 1);
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0004", 1, 0, 2);
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0004", 1, 0, 2);
                      },
                      ThirdReadFailedLine, QStringLiteral("<<< Memory read not proven: read 3 failed >>>")},
        // Every ask of the serial number after the reversed read (its last block is block 0000) lost.
        NotProvenCase{"SerialNumberUnansweredAfterTheReversedRead",
                      [](Rig &r) {
                          r.OnRequest("EP,R,0000", 2,
                                      [&r] { r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R,", 10); });
                      },
                      UnansweredAfterReadAgainLine,
                      QStringLiteral(
                          "<<< Memory read not proven: the serial number after read 2 went unanswered >>>")},
        // The two reads agree; block 0003, asked in the proof's pass, withheld in the pass and in its repeat:
        // both reads were whole and agreed, and the importers say so.
        NotProvenCase{"ThePassOfBlocksAskedAloneFailed",
                      [](Rig &r) {
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0003", 1, 0, 2);
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0003", 1, 0, 2);
                      },
                      QStringLiteral("Two reads of the memory of VQ35-0001234 made in opposite orders agreed, but the "
                                     "36 blocks whose bytes a fault on the line could have brought from another "
                                     "answer in both reads could not be read once more, each after two blocks of "
                                     "other bytes, to check them: none of its logs were stored, its logger stays "
                                     "marked as holding logs not stored and is not cleared. Check the cable and the "
                                     "adapter, then download it again."),
                      QStringLiteral("<<< Memory read not proven: the pass asking 36 blocks alone failed >>>"),
                      QStringLiteral("<<< Not read: the reads of the memory agreed, but the blocks they could not "
                                     "prove were not read when asked alone >>>")},
        // The whole memory read, every block's bytes its own but for blocks 0100 to 0102, which hold the same: only
        // block 0101 follows a block of its bytes in both orders. It is withheld in the pass and in its repeat.
        NotProvenCase{"ThePassOfOneBlockAskedAloneFailed",
                      [](Rig &r) {
                          Globals::Settings.CompletelyRead = true;
                          r.sim.setMemory(OneBlockBetweenTwoOfItsBytes());
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0101", 1, 0, 2);
                          r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,0101", 1, 0, 2);
                      },
                      QStringLiteral("Two reads of the memory of VQ35-0001234 made in opposite orders agreed, but the "
                                     "block whose bytes a fault on the line could have brought from another answer "
                                     "in both reads could not be read once more, after two blocks of other bytes, "
                                     "to check it: none of its logs were stored, its logger stays marked as holding "
                                     "logs not stored and is not cleared. Check the cable and the adapter, then "
                                     "download it again."),
                      QStringLiteral("<<< Memory read not proven: the pass asking 1 block alone failed >>>"),
                      QStringLiteral("<<< Not read: the reads of the memory agreed, but the blocks they could not "
                                     "prove were not read when asked alone >>>")}),
    [](const ::testing::TestParamInfo<NotProvenCase> &info) { return std::string(info.param.name); });

// Block 1 answered twice on every ask, its copy filling the next request's wait, and a stray byte on the line in
// the first read's first two asks of block 1: the lapse has block 1 asked again until had in step (its second
// ask's stray byte shows at block 2, asked again too); block 0, the read's first block, taken before the lapse,
// is asked again once block 4 is in, with blocks 1 to 4, so it does
// not follow block 1 as in the read the other way round. Block 1's copy then fills block 2's wait in every read
// in the first order, block 0's in the read the other way round: no read made one way agrees with one made the
// other way, nothing is stored and the logger is not cleared. (Taken again right after block 1, block 0 would
// hold block 1's copy in both orders, bytes alike that the proof must not count.)
TEST(DisturbedRead, ABlockTakenAgainAfterALapseAsInTheReadTheOtherWayRoundIsNotProven)
{
    Rig r(DisturbedRunClears);
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0001", 1000);
    r.OnRequest("EP,R,0000", 1, [&r] { r.line->deliver(QByteArray(1, '\x7F')); });
    r.OnRequest("EP,R,0001", 2, [&r] { r.line->deliver(QByteArray(1, '\x7F')); });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    const QList<QByteArray> requests = r.Requests();
    const qsizetype first = requests.indexOf("EP,R,0000");
    ASSERT_GE(first, 0);
    EXPECT_EQ(requests.mid(first, 9), (QList<QByteArray>{"EP,R,0000", "EP,R,0001", "EP,R,0001", "EP,R,0002",
                                                          "EP,R,0002", "EP,R,0003", "EP,R,0004", "EP,R,0000",
                                                          "EP,R,0001"}))
        << "block 0 taken again once block 4 is in, with blocks 1 to 4";
    // The copy stays on every ask: the pass during the pause, which asks block 1 before each block it asks
    // alone, meets it too.
    EXPECT_GE(r.sim.heldAnswersSent(), 4)
        << "block 1's copy in its own second ask and in block 2's retake, then one in each read again";
    EXPECT_EQ(StoredLogs(r), QStringList());
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectRedLine(r, NoTwoReadsAgreeLine);
    EXPECT_TRUE(r.InfoTexts().contains(DisturbedRunFailed)) << Dump(r.InfoLines()).toStdString();
}
