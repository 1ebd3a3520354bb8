// Faults that bring into a block's wait, on every ask, the bytes of one of the last two block answers the line
// carried, the block's own answer lost or late: a packet sent again, a stale buffer in the instrument. Through
// the program, in the automatic mode with the clear on (and a later Clear by hand): where such a copy could hide
// a log in every read, nothing is stored and the logger is kept; the serial log names the block.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

namespace
{
struct EarlierCase {
    const char *name;
    std::function<void(Rig &)> memoryAndFaults;
    const char *block; // the block the serial log names
    // Asked alone after two blocks of other bytes, it brought bytes the reads do not agree on (its own), where it
    // did not bring the agreed ones in two passes.
    bool broughtOther = false;
};

void PrintTo(const EarlierCase &c, std::ostream *os)
{
    *os << c.name;
}

class CopiesOfEarlierBlocks : public ::testing::TestWithParam<EarlierCase>
{
};

// Six snap shots fill blocks 0180-0182, between the erased 01FF and 0183, which the read asks in that order.
void SixSnapShotsBetweenErasedBlocks(Rig &r)
{
    r.sim.setMemory(SampleMemory::LoggerImage(6, 4));
}

} // namespace

TEST_P(CopiesOfEarlierBlocks, KeepTheLoggerWhereTheyCouldHideALog)
{
    const EarlierCase &c = GetParam();
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    c.memoryAndFaults(r);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("XC,W,"), 0) << "no clear command";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    EXPECT_EQ(StoredLogs(r), QStringList()) << "nothing stored";
    const QString said =
        (c.broughtOther ? QStringLiteral("<<< Memory read not proven: reads made in opposite orders agree, but block %1, "
                                         "asked alone in step after two blocks of other bytes, brought bytes that are "
                                         "not the ones they agree on >>>")
                        : QStringLiteral("<<< Memory read not proven: reads made in opposite orders agree, but block %1, "
                                         "which what the line carried could not tell, did not bring them in step in 2 "
                                         "passes asking it alone after two blocks of other bytes >>>"))
            .arg(QLatin1String(c.block));
    EXPECT_EQ(r.SerialCount(said), 1)
        << r.SerialLines().filter(QStringLiteral("<<<")).join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopiesOfEarlierBlocks,
    ::testing::Values(
        // On every ask of 0181 its own answer is lost and the answer two before it stands in its place: 01FF's
        // in the first read, 0183's in the reversed one; both hold it erased, as the blocks two before it.
        EarlierCase{"SixSnapShotsTwoBlocksBack",
                    [](Rig &r) {
                        SixSnapShotsBetweenErasedBlocks(r);
                        r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0181", 100, 2);
                    },
                    "0181"},
        // Asked alone, 0180 gets the last block answer the line carried in place of its own, on every ask after
        // the two reads; its own answer lost, or late by a tick or by a second. The pass during the pause, asked
        // between the reads, had already brought its snap shots alone: evidence against what the reads agree on.
        EarlierCase{"TheBlockAskedAloneTakesTheLastAnswersCopy",
                    [](Rig &r) {
                        TwoSnapShotsHiddenByErasedCopies(r);
                        r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0180", 100, 1, 2);
                    },
                    "0180", true},
        EarlierCase{"TheBlockAskedAloneTakesTheLastAnswersCopyItsOwnATickLate",
                    [](Rig &r) {
                        TwoSnapShotsHiddenByErasedCopies(r);
                        r.sim.injectFault(SimInstrument::Fault::EarlierBlockOwnLate, "EP,R,0180", 100, 1, 2);
                    },
                    "0180", true},
        EarlierCase{"TheBlockAskedAloneTakesTheLastAnswersCopyItsOwnASecondLate",
                    [](Rig &r) {
                        TwoSnapShotsHiddenByErasedCopies(r);
                        r.sim.injectFault(SimInstrument::Fault::EarlierBlockOwnLate, "EP,R,0180", 100, 10, 2);
                    },
                    "0180", true},
        // An instrument that answers block 0200 from a stale buffer, the last block it sent, on every ask:
        // 027F's bytes in the first read, 0201's in the reversed one.
        EarlierCase{"AStaleBufferAtALogBlock",
                    [](Rig &r) {
                        ALogInBlock0200(r);
                        r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0200", 100, 1);
                    },
                    "0200"}),
    [](const ::testing::TestParamInfo<EarlierCase> &info) { return std::string(info.param.name); });

// A later Clear by hand: a log written since the download into block 0182 (erased then, between the erased 0183
// and 027F before it in the check's order), and on every ask of 0182 the answer two before it in its place. The
// check read holds 0182 erased, as the image does; asked alone after two blocks of other bytes it brings their
// bytes: the clear is refused, the logger keeps the log.
TEST(CopiesOfEarlierBlocks, ALaterClearsCheckKeepsALogWrittenSinceBehindACopy)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    QByteArray memory = r.sim.memory();
    memory.replace(0x182 * SimInstrument::BlockSize, SimInstrument::BlockSize,
                   QByteArray(SimInstrument::BlockSize, char(0x5A)));
    r.sim.setMemory(memory);
    r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0182", 100, 2);
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps the log written since";
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Block 0182, asked alone before the clear in 2 passes, did not bring the "
                                           "image's bytes in step >>>")),
              1)
        << r.SerialLines().filter(QStringLiteral("<<<")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.SerialCount(QStringLiteral("blocks differ from the image, first")), 0) << "the read itself agreed";
}
