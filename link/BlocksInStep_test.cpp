// A memory block has no frame: only when it arrives says whose it is. A scripted instrument sends stray
// bytes, a block twice, a block after its time-out; the image must then be the memory, or the read fail,
// or the line be counted out of step (StepLapses) so that the caller proves the read by a second one.

#include "link/uclTnif.h"

#include "core/clsInstrument.h"
#include "testsupport/ScriptedLine.h"

#include <gtest/gtest.h>

namespace
{
constexpr int BlockBytes = 512;
constexpr int BlocksRead = 4; // blocks 0..3

// Every block different from every other, none of them erased bytes.
QByteArray distinctBlocksMemory()
{
    QByteArray memory(0x80000, char(0xFF));
    for (int i = 0; i < BlocksRead * BlockBytes; ++i)
        memory[i] = char(0x20 + (i / BlockBytes) * 0x31 + (i % 97));
    return memory;
}

// 100 bytes that stand before a block: the end of something nobody waited for.
QByteArray strayBytes()
{
    return QByteArray(100, '\x5A');
}

// What a disturbed read left, as each row says: the image is the memory (and the read succeeded), or the
// image is not the memory and only the lapses counted since tell the caller to prove the read.
enum class ReadOutcome { ImageIsTheMemory, OnlyTheLapsesTell };

class BlocksInStep : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s.memory = distinctBlocksMemory();
        ASSERT_TRUE(s.connect());
    }
    bool download() { return s.link.GetBinDump(s.imagePath(), 0, BlocksRead - 1); }
    QByteArray imageBlock(int n) const { return s.image().mid(n * BlockBytes, BlockBytes); }
    QByteArray memoryRead() const { return s.memory.left(BlocksRead * BlockBytes); }
    QByteArray imageRead() const { return s.image().left(BlocksRead * BlockBytes); }
    int asked(int n) const { return int(s.requests.count(ScriptedLine::blockRequest(n))); }
    // The blocks the script answers as the memory holds them, one tick after their request.
    bool answerBlock(const QByteArray &command, int after = 1)
    {
        if (!command.startsWith("EP,R,"))
            return false;
        s.arriveAfter(after, s.block(command.mid(5).toInt(nullptr, 16)));
        return true;
    }
    // The serial number asked after the read, as the download asks it: the line's last word on the read.
    void askSerialNumber()
    {
        clsInstrument record;
        EXPECT_TRUE(s.link.GetInstPart("IN,R,", &record));
    }
    // The read `ok` and the lapses since `lapsesBefore`, with the serial number asked after it.
    void expectOutcome(ReadOutcome outcome, bool ok, quint64 lapsesBefore)
    {
        askSerialNumber();
        EXPECT_GT(s.link.StepLapses(), lapsesBefore);
        if (outcome == ReadOutcome::ImageIsTheMemory) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(imageRead(), memoryRead());
        } else {
            EXPECT_NE(imageRead(), memoryRead()) << "the row says the image is wrong: it is now right";
        }
    }

    ScriptedLine s;
};
} // namespace

// Stray bytes before a block push part of it past its end: the block is asked again and the image holds
// the block.
namespace
{
enum class Stray { SameArrival, ArrivalBefore, FrameBefore };
struct StrayBeforeCase {
    const char *name;
    Stray stray;
};
class StrayBeforeTheBlock : public BlocksInStep, public ::testing::WithParamInterface<StrayBeforeCase>
{
};
} // namespace

TEST_P(StrayBeforeTheBlock, LeavesTheImageTheMemory)
{
    const QByteArray strayFrame = ScriptedLine::reply("IN,R,VQ35-0001234");
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command != ScriptedLine::blockRequest(2) || earlier > 0) {
            answerBlock(command);
            return;
        }
        switch (GetParam().stray) {
        case Stray::SameArrival:
            s.arriveAfter(1, strayBytes() + s.block(2));
            break;
        case Stray::ArrivalBefore:
            s.arriveAfter(1, strayBytes());
            s.arriveAfter(2, s.block(2));
            break;
        case Stray::FrameBefore:
            s.arriveAfter(1, strayFrame + s.block(2));
            break;
        }
    };
    EXPECT_TRUE(download());
    EXPECT_EQ(imageRead(), memoryRead());
    EXPECT_EQ(asked(2), 2);
}

INSTANTIATE_TEST_SUITE_P(Blocks, StrayBeforeTheBlock,
                         ::testing::Values(StrayBeforeCase{"HundredBytesInTheBlocksArrival", Stray::SameArrival},
                                           StrayBeforeCase{"HundredBytesJustBefore", Stray::ArrivalBefore},
                                           StrayBeforeCase{"AReplyFrameBefore", Stray::FrameBefore}),
                         [](const ::testing::TestParamInfo<StrayBeforeCase> &info) {
                             return std::string(info.param.name);
                         });

// A block that never comes in step, asked as often as the retries allow, fails the read and leaves
// nothing of its bytes in the image: it stays erased.
TEST_F(BlocksInStep, ABlockNeverHadInStepLeavesItsPlaceErased)
{
    s.onRequest = [&](const QByteArray &command, int) {
        if (command == ScriptedLine::blockRequest(2))
            s.arriveAfter(1, strayBytes() + s.block(2));
        else
            answerBlock(command);
    };
    EXPECT_FALSE(download());
    EXPECT_EQ(asked(2), 4);
    EXPECT_EQ(imageBlock(0), s.block(0));
    EXPECT_EQ(imageBlock(1), s.block(1));
    EXPECT_EQ(imageBlock(2), QByteArray(BlockBytes, char(0xFF)));
    EXPECT_EQ(imageBlock(3), QByteArray(BlockBytes, char(0xFF)));
}

// A block sent twice: the copy, by when it comes, may fit the next block's wait. Either the image is the
// memory, or the line was counted out of step before the serial number after the read answered, so the
// caller reads again. Which one each timing gives is written in the row.
namespace
{
struct TwiceCase {
    const char *name;
    int block;
    int copyAfter; // ticks after the first copy; 0: in the same arrival
    ReadOutcome outcome;
};
class BlockAnsweredTwice : public BlocksInStep, public ::testing::WithParamInterface<TwiceCase>
{
};
} // namespace

TEST_P(BlockAnsweredTwice, IsCaughtByTheImageOrByTheLapses)
{
    const TwiceCase &c = GetParam();
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == "IN,R,") {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,VQ35-0001234"));
        } else if (command == ScriptedLine::blockRequest(c.block) && earlier == 0) {
            if (c.copyAfter == 0) {
                s.arriveAfter(1, s.block(c.block) + s.block(c.block));
            } else {
                s.arriveAfter(1, s.block(c.block));
                s.arriveAfter(1 + c.copyAfter, s.block(c.block));
            }
        } else {
            answerBlock(command);
        }
    };
    const quint64 lapsesBefore = s.link.StepLapses();
    const bool ok = download();
    expectOutcome(c.outcome, ok, lapsesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockAnsweredTwice,
    ::testing::Values(TwiceCase{"FirstInOneArrival", 0, 0, ReadOutcome::ImageIsTheMemory},
                      TwiceCase{"FirstNextTick", 0, 1, ReadOutcome::OnlyTheLapsesTell},
                      TwiceCase{"FirstTwoTicksLater", 0, 2, ReadOutcome::ImageIsTheMemory},
                      TwiceCase{"FirstAfterTheReadEnded", 0, 4, ReadOutcome::ImageIsTheMemory},
                      TwiceCase{"MiddleInOneArrival", 1, 0, ReadOutcome::ImageIsTheMemory},
                      TwiceCase{"MiddleNextTick", 1, 1, ReadOutcome::OnlyTheLapsesTell},
                      TwiceCase{"LastNextTick", 3, 1, ReadOutcome::ImageIsTheMemory}),
    [](const ::testing::TestParamInfo<TwiceCase> &info) { return std::string(info.param.name); });

// A block that timed out comes after all, `lateBy` ticks into a block request of the repeated read.
// While the line is still held out of step by the time-out the image is the memory or the read fails;
// later than the quiet wait only the lapses tell, and they must.
namespace
{
struct LateBlockCase {
    const char *name;
    int lateBy;
    ReadOutcome outcome;
};
class TimedOutBlock : public BlocksInStep, public ::testing::WithParamInterface<LateBlockCase>
{
};
} // namespace

TEST_P(TimedOutBlock, ComingIntoTheRepeatIsNeverTakenUnnoticed)
{
    const LateBlockCase &c = GetParam();
    bool lateDue = false;
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == "IN,R,") {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,VQ35-0001234"));
            return;
        }
        if (command == ScriptedLine::blockRequest(1) && earlier == 0) {
            lateDue = true; // withheld: it comes into the repeat
            return;
        }
        answerBlock(command);
        if (lateDue && command != ScriptedLine::blockRequest(1)) {
            s.arriveAfter(c.lateBy, s.block(1));
            lateDue = false;
        }
    };
    ASSERT_FALSE(download());
    ASSERT_TRUE(s.link.BinaryRetry());
    const quint64 lapsesAfterTheTimeOut = s.link.StepLapses();
    const bool ok = download();
    expectOutcome(c.outcome, ok, lapsesAfterTheTimeOut);
}

INSTANTIATE_TEST_SUITE_P(Blocks, TimedOutBlock,
                         ::testing::Values(LateBlockCase{"BeforeTheAnswer", 0, ReadOutcome::ImageIsTheMemory},
                                           LateBlockCase{"RightAfterTheAnswer", 2, ReadOutcome::ImageIsTheMemory},
                                           LateBlockCase{"AFewTicksIn", 4, ReadOutcome::ImageIsTheMemory},
                                           LateBlockCase{"LaterThanTheQuietWait", 9, ReadOutcome::OnlyTheLapsesTell}),
                         [](const ::testing::TestParamInfo<LateBlockCase> &info) {
                             return std::string(info.param.name);
                         });

// The block before the last answered twice, its copy filling the last block's wait, and the last block's
// own answer coming later than the serial number asked after the read would: the read ends only once the
// line stayed quiet after its last block, so those bytes are seen within the read, the last block is asked
// again in step and the lapse tells the caller to prove the read.
TEST_F(BlocksInStep, ALastBlockAnsweredAfterACopyFilledItsWaitIsAskedAgain)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == "IN,R,") {
            s.arriveAfter(1, ScriptedLine::reply("IN,R,VQ35-0001234"));
        } else if (command == ScriptedLine::blockRequest(2) && earlier == 0) {
            s.arriveAfter(1, s.block(2));
            s.arriveAfter(2, s.block(2));
        } else if (command == ScriptedLine::blockRequest(3) && earlier == 0) {
            s.arriveAfter(3, s.block(3));
        } else {
            answerBlock(command);
        }
    };
    const quint64 lapsesBefore = s.link.StepLapses();
    const bool ok = download();
    askSerialNumber();
    EXPECT_TRUE(ok);
    EXPECT_EQ(imageBlock(3), s.block(3));
    EXPECT_EQ(imageRead(), memoryRead());
    EXPECT_EQ(asked(3), 2);
    EXPECT_GT(s.link.StepLapses(), lapsesBefore);
    EXPECT_EQ(s.requests.last(), "IN,R,");
}
