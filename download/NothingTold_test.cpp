// A logger whose every block read holds the same bytes (erased throughout) gives nothing to ask a block alone
// after: a log a fault hid in every read cannot be told from a copy of its erased neighbour. Through the program,
// on every road that could clear it: nothing is erased, and the page says plainly that the logger read erased and
// was not cleared (no red, no warning of logs not stored).

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"

#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{
const QString NothingCleared =
    QStringLiteral("The logger of VQ35-0001234 read erased when it was downloaded: there was nothing in it to clear, "
                   "and it was not cleared.");

// One snap shot in block 0180 and nothing else. On every ask of 0180 its own answer is lost and the last block
// answer the line carried stands in its place (a stale buffer): erased bytes, in a read of either order, so both
// reads hold the memory erased throughout.
void ASnapShotHiddenByAStaleBuffer(Rig &r)
{
    r.sim.setMemory(SampleMemory::LoggerImage(1, 0));
    r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0180", 1000, 1);
}

// The line the page holds, in the colour it was written in.
std::optional<QColor> ColourOf(const Rig &r, const QString &text)
{
    for (const InfoLine &line : r.InfoLines())
        if (line.text == text)
            return line.colour;
    return std::nullopt;
}

void ExpectKeptAndSaidPlainly(const Rig &r, const QByteArray &memory)
{
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its snap shot";
    EXPECT_EQ(ColourOf(r, NothingCleared), std::optional<QColor>(Green)) << Dump(r.InfoLines()).toStdString();
    ExpectNoLineIn(r, Red);
    EXPECT_EQ(r.SerialCount(QStringLiteral("taken as both reads agreed on them, and the logger is not cleared")), 1)
        << r.SerialLines().filter(QStringLiteral("<<<")).join(QLatin1Char('\n')).toStdString();
}

// Completely Read is the settings' own: set for a case, put back after it.
class CompletelyReadScope
{
  public:
    explicit CompletelyReadScope(bool on) : m_was(Globals::Settings.CompletelyRead)
    {
        Globals::Settings.CompletelyRead = on;
    }
    ~CompletelyReadScope() { Globals::Settings.CompletelyRead = m_was; }

  private:
    bool m_was;
};

struct ManualRoad {
    const char *name;
    int download; // the Download page's button: 0 Complete Download, 2 Download Logger Data
    bool completelyRead;
};

void PrintTo(const ManualRoad &c, std::ostream *os)
{
    *os << c.name;
}

class NothingTold : public ::testing::TestWithParam<ManualRoad>
{
};
} // namespace

// A download, then Clear Logger Data: no question is asked, no block is read again, nothing is erased.
TEST_P(NothingTold, ClearAfterADownloadErasesNothing)
{
    const ManualRoad &c = GetParam();
    const CompletelyReadScope completely(c.completelyRead);
    Rig r;
    ASSERT_TRUE(r.started);
    ASnapShotHiddenByAStaleBuffer(r);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[c.download]->click();
    ASSERT_EQ(StoredLogs(r), QStringList()) << "the reads held the memory erased";
    const int blocksBefore = r.RequestCount("EP,R,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    ExpectKeptAndSaidPlainly(r, memory);
    EXPECT_EQ(r.RequestCount("EP,R,"), blocksBefore) << "nothing more is read";
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "no question: nothing would be erased whatever the answer";
}

INSTANTIATE_TEST_SUITE_P(Roads, NothingTold,
                         ::testing::Values(ManualRoad{"DownloadLoggerData", 2, false},
                                           ManualRoad{"CompleteDownload", 0, false},
                                           ManualRoad{"CompletelyRead", 2, true}),
                         [](const ::testing::TestParamInfo<ManualRoad> &info) { return std::string(info.param.name); });

struct HiddenLogs {
    const char *name;
    int snapShots;               // in blocks 0180 on, two a block
    QList<QByteArray> staleAsks; // the blocks answered from a stale buffer on every ask
};

void PrintTo(const HiddenLogs &c, std::ostream *os)
{
    *os << c.name;
}

class NothingToldAutomatically : public ::testing::TestWithParam<HiddenLogs>
{
};

// The automatic mode with the clear on: the logger is left as it is, and the run goes on as after a clear: the
// instrument switched off, the run complete.
TEST_P(NothingToldAutomatically, TheRunKeepsTheLoggerAndEndsComplete)
{
    const HiddenLogs &c = GetParam();
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    r.sim.setMemory(SampleMemory::LoggerImage(c.snapShots, 0));
    for (const QByteArray &ask : c.staleAsks)
        r.sim.injectFault(SimInstrument::Fault::EarlierBlock, ask, 1000, 1);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ExpectKeptAndSaidPlainly(r, memory);
    EXPECT_EQ(r.Requests().last(), "RO,W,") << "switched off";
    ExpectInfoInOrder(r, {{5410, AutoResultColour}});
}

INSTANTIATE_TEST_SUITE_P(Memories, NothingToldAutomatically,
                         ::testing::Values(HiddenLogs{"OneSnapShot", 1, {"EP,R,0180"}},
                                           HiddenLogs{"ThreeSnapShotsInTwoBlocks", 3, {"EP,R,0180", "EP,R,0181"}}),
                         [](const ::testing::TestParamInfo<HiddenLogs> &info) { return std::string(info.param.name); });

// A blank logger downloaded, then a snap shot written into 0180 since; a later Clear whose check would meet a stale
// buffer at 0180 once: the download read nothing to tell a block from a copy, so the clear goes no further.
TEST(NothingToldLater, AClearAfterABlankDownloadErasesNothingWrittenSince)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(SampleMemory::LoggerImage(0, 0));
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    const QByteArray memory = SampleMemory::LoggerImage(1, 0);
    r.sim.setMemory(memory);
    r.sim.injectFault(SimInstrument::Fault::EarlierBlock, "EP,R,0180", 1, 1);
    const int blocksBefore = r.RequestCount("EP,R,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    ExpectKeptAndSaidPlainly(r, memory);
    EXPECT_EQ(r.RequestCount("EP,R,"), blocksBefore) << "nothing more is read";
}
