// A bit the line flips in a block carries no sign: a block has no check of its own. Whatever the bit stood for
// (a snap shot's reading, its status, its time, a power event's state, its time), the download stores the
// memory's logs and nothing else, and so does a second download and the clear after it.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "testsupport/LogImageBuilder.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{
struct FlipCase {
    const char *name;
    QByteArray block; // the block request whose answer carries the flipped bit
    int byte;         // the byte of the answer whose bit 0 is flipped
};

void PrintTo(const FlipCase &c, std::ostream *out)
{
    *out << c.name;
}

class FlippedOnTheLine : public ::testing::TestWithParam<FlipCase>
{
};

} // namespace

TEST_P(FlippedOnTheLine, TheStoreHoldsExactlyTheMemorysLogs)
{
    const FlipCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R," + c.block, 1, c.byte);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "after the download";
    EXPECT_TRUE(r.Image() == memory);

    // A second download, on a healthy line, and the clear after it.
    r.w->downloadPage()->cmdDown[2]->click();
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "after a second download and its clear";
}

// The sample's first snap shot fills the first page of block 0180 (its time at byte 184, its reading at
// 192, its status at 196); its first power event the start of block 0000 (its time at byte 2, its state at 8).
INSTANTIATE_TEST_SUITE_P(
    Bits, FlippedOnTheLine,
    ::testing::Values(FlipCase{"SnapShotReading", "0180", 192}, FlipCase{"SnapShotStatus", "0180", 196},
                      FlipCase{"SnapShotSecond", "0180", 189}, FlipCase{"PowerEventState", "0000", 8},
                      FlipCase{"PowerEventSecond", "0000", 7}),
    [](const auto &info) { return std::string(info.param.name); });
