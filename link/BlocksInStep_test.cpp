// A memory block has no frame: only when it arrives says whose it is. A scripted instrument sends stray
// bytes, a block twice, a block after its time-out; the image must then be the memory, or the read fail,
// or the image be wrong in a way only the read again in the other order shows (the download reads every
// memory read again). Each row says which, with the blocks the read asked.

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

// What a disturbed read left, as each row says: the image is the memory and the read succeeded, or the read
// succeeded with an image that is not the memory, left to the read again.
enum class ReadOutcome { ImageIsTheMemory, OnlyAReadAgainTells };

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
    // The requests sent from the `from`th on.
    QList<QByteArray> requestsFrom(qsizetype from) const { return s.requests.mid(from); }
    // The blocks the script answers as the memory holds them, one tick after their request.
    bool answerBlock(const QByteArray &command, int after = 1)
    {
        if (!command.startsWith("EP,R,"))
            return false;
        s.arriveAfter(after, s.block(command.mid(5).toInt(nullptr, 16)));
        return true;
    }
    // A read that went well, its image as the row says.
    void expectOutcome(ReadOutcome outcome, bool ok)
    {
        EXPECT_TRUE(ok);
        if (outcome == ReadOutcome::ImageIsTheMemory)
            EXPECT_EQ(imageRead(), memoryRead());
        else
            EXPECT_NE(imageRead(), memoryRead()) << "the row says the image is wrong: it is now right";
    }

    ScriptedLine s;
};
} // namespace

// Stray bytes before a block push part of it past its end: the block is asked again and the image holds
// the block. The block before it, which a copy may have filled, is asked again too, with the blocks before it;
// a read of four blocks has too few before it for that, and is asked again whole at its end: block 2 three
// times in all.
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
    EXPECT_EQ(asked(2), 3);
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
// memory, or only the read again tells. Which one each timing gives is written in the row. A copy that fills
// the next block's wait exactly, that block's own answer right behind it (next tick), is found at that block:
// its bytes are the answer before it, and the answer follows in the quiet after it.
namespace
{
struct TwiceCase {
    const char *name;
    int block;
    int copyAfter; // ticks after the first copy; 0: in the same arrival
    ReadOutcome outcome;
    QList<QByteArray> requests;
};
void PrintTo(const TwiceCase &c, std::ostream *out)
{
    *out << c.name;
}
class BlockAnsweredTwice : public BlocksInStep, public ::testing::WithParamInterface<TwiceCase>
{
};
} // namespace

TEST_P(BlockAnsweredTwice, LeavesTheImageTheMemoryOrToTheReadAgain)
{
    const TwiceCase &c = GetParam();
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == ScriptedLine::blockRequest(c.block) && earlier == 0) {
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
    expectOutcome(c.outcome, download());
    EXPECT_EQ(s.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockAnsweredTwice,
    ::testing::Values(TwiceCase{"FirstInOneArrival", 0, 0, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      // The suspect is among the read's first blocks: it waits for the fifth, which a read of four
                      // blocks never reaches; the whole read is asked again at its end.
                      TwiceCase{"FirstNextTick", 0, 1, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      TwiceCase{"FirstTwoTicksLater", 0, 2, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      TwiceCase{"FirstFourTicksLater", 0, 4, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0002", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      TwiceCase{"MiddleInOneArrival", 1, 0, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      TwiceCase{"MiddleNextTick", 1, 1, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0002", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      TwiceCase{"LastNextTick", 3, 1, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}}),
    [](const ::testing::TestParamInfo<TwiceCase> &info) { return std::string(info.param.name); });

// A block's copy sent in place of the next block's answer, which never comes: the next block's wait holds the
// bytes of the block before it, and nothing after them in the quiet tells. The read succeeds with them in that
// block's place: only the read again in the other order tells (there the copy follows block 3, not block 1).
TEST_F(BlocksInStep, ACopyInPlaceOfTheNextAnswerIsLeftToTheReadAgain)
{
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == ScriptedLine::blockRequest(2) && earlier == 0) {
            s.arriveAfter(1, s.block(1));
            return;
        }
        answerBlock(command);
    };
    expectOutcome(ReadOutcome::OnlyAReadAgainTells, download());
    EXPECT_EQ(imageBlock(2), s.block(1));
    EXPECT_EQ(s.requests, QList<QByteArray>({"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}));
}

// A block that timed out comes after all, `lateBy` ticks into a block request of the repeated read.
// While the line is still held out of step by the time-out the image is the memory; later than the quiet
// wait it fills the wait of the block after its own, holding the answer before it: found there, that block
// is asked again, then block 0 with blocks 1 and 2.
namespace
{
struct LateBlockCase {
    const char *name;
    int lateBy;
    ReadOutcome outcome;
    QList<QByteArray> requests; // of the repeated read
};
void PrintTo(const LateBlockCase &c, std::ostream *out)
{
    *out << c.name;
}
class TimedOutBlock : public BlocksInStep, public ::testing::WithParamInterface<LateBlockCase>
{
};
} // namespace

TEST_P(TimedOutBlock, ComingIntoTheRepeatIsNeverTakenUnnoticed)
{
    const LateBlockCase &c = GetParam();
    bool lateDue = false;
    s.onRequest = [&](const QByteArray &command, int earlier) {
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
    const qsizetype repeatFrom = s.requests.size();
    expectOutcome(c.outcome, download());
    EXPECT_EQ(requestsFrom(repeatFrom), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Blocks, TimedOutBlock,
                         ::testing::Values(LateBlockCase{"BeforeTheAnswer", 0, ReadOutcome::ImageIsTheMemory,
                                               {"EP,R,0000", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                                           LateBlockCase{"RightAfterTheAnswer", 2, ReadOutcome::ImageIsTheMemory,
                                               {"EP,R,0000", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                                           LateBlockCase{"AFewTicksIn", 4, ReadOutcome::ImageIsTheMemory,
                                               {"EP,R,0000", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                                           LateBlockCase{"LaterThanTheQuietWait", 9, ReadOutcome::ImageIsTheMemory,
                                               {"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0002", "EP,R,0003",
                                                "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}}),
                         [](const ::testing::TestParamInfo<LateBlockCase> &info) {
                             return std::string(info.param.name);
                         });

// The block before the last answered twice, its copy filling the last block's wait, and the last block's
// own answer coming three ticks after its request. The last block then holds the answer before it, so it
// counts only when the line stays quiet after it, on a read with a lapse before (a stray before the first
// block) as on one without: the late answer comes within that quiet, the copy is found at the last block,
// which is asked again, then with the two before it, and the image is the memory.
namespace
{
struct LastBlockCase {
    const char *name;
    bool strayBeforeTheFirst;
    ReadOutcome outcome;
    QList<QByteArray> requests;
};
void PrintTo(const LastBlockCase &c, std::ostream *out)
{
    *out << c.name;
}
class LastBlockFilledByACopy : public BlocksInStep, public ::testing::WithParamInterface<LastBlockCase>
{
};
} // namespace

TEST_P(LastBlockFilledByACopy, IsFoundAtTheLastBlock)
{
    const LastBlockCase &c = GetParam();
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == ScriptedLine::blockRequest(0) && earlier == 0 && c.strayBeforeTheFirst) {
            s.arriveAfter(1, strayBytes() + s.block(0));
        } else if (command == ScriptedLine::blockRequest(2) && earlier == 0) {
            s.arriveAfter(1, s.block(2));
            s.arriveAfter(2, s.block(2));
        } else if (command == ScriptedLine::blockRequest(3) && earlier == 0) {
            s.arriveAfter(3, s.block(3));
        } else {
            answerBlock(command);
        }
    };
    expectOutcome(c.outcome, download());
    EXPECT_EQ(s.requests, c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LastBlockFilledByACopy,
    ::testing::Values(LastBlockCase{"AfterALapseIsAskedAgain", true, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0003",
                           "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}},
                      LastBlockCase{"WithoutALapseIsAskedAgainToo", false, ReadOutcome::ImageIsTheMemory,
                          {"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0003", "EP,R,0000",
                           "EP,R,0001", "EP,R,0002", "EP,R,0003"}}),
    [](const ::testing::TestParamInfo<LastBlockCase> &info) { return std::string(info.param.name); });

// A cancel is no lapse: the rest of the block it dropped comes after the read ended, while the next read
// waits for the quiet before its first request; that read, whose last block's wait an earlier block's copy
// fills (not the answer right before it, which the block itself would show), its own answer late as above,
// is a read without a lapse: it ends at once.
TEST_F(BlocksInStep, ACancelledReadLeavesNoLapseToTheNextRead)
{
    bool cancelled = false;
    s.onRequest = [&](const QByteArray &command, int earlier) {
        if (command == ScriptedLine::blockRequest(1) && !cancelled) {
            cancelled = true;
            s.link.setCancel(true);
            s.arriveAfter(4, s.block(1));
        } else if (command == ScriptedLine::blockRequest(2) && earlier == 0) {
            s.arriveAfter(1, s.block(2));
            s.arriveAfter(2, s.block(1));
        } else if (command == ScriptedLine::blockRequest(3) && earlier == 0) {
            s.arriveAfter(3, s.block(3));
        } else {
            answerBlock(command);
        }
    };
    ASSERT_FALSE(download());
    ASSERT_EQ(s.requests, QList<QByteArray>({"EP,R,0000", "EP,R,0001"}));
    s.requests.clear();
    EXPECT_TRUE(download());
    EXPECT_EQ(s.requests, QList<QByteArray>({"EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003"}));
}
