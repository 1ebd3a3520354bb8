// A slow instrument answers one request after the program's reply time-out: the request is sent again
// and both answers come, the first one late, the second in the instrument's usual time after the next
// frame. Whatever exchange is slow, every answer is taken for its
// own request only: the memory image is the instrument's memory byte for byte, the logs are stored as
// they are, and the run goes on as it does with no slow answer wherever the resend was answered.

#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "settings/OptionPage.h"
#include "testsupport/EditionScope.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

enum class Road {
    Automatic,       // the automatic mode, clear after download on
    LogData,         // Instrument Information, then Download Logger Data, then Clear Logger Data
    CompleteDownload // Complete Download (settings, latest calibration, memory), then Clear Logger Data
};

struct LateCase {
    const char *name;
    Road road;
    QByteArray request; // the request answered late (command text it starts with)
    int skip;           // requests of its kind answered in time before it
    bool cleared;       // the run ends as with no slow answer: the logger cleared
    const char *said;   // what the serial log says of the answer that was not taken, if it came
    // Slow once (the answer comes with the program's next frame), or answered late after a time of its
    // own: `ticks` protocol ticks after the request, whatever the program sent meanwhile.
    SimInstrument::Fault fault = SimInstrument::Fault::SlowOnce;
    int ticks = 0;
    // Requests of one block, when the row counts them: every download is proven by one read more, which is the
    // automatic clear's check, and a late block let go by in the quiet wait costs the repeat, no more. By hand,
    // block 0000 (the read's first, which a read again asks last), asked by each read begun or ended and once by
    // the pass after the reads (and by the later Clear's check read and its pass); in the automatic mode, block
    // 0181, a snap shot's, asked by each read that reached it (a read that timed out before it does not count) and
    // once by the pass during the pause.
    int reads = 0;
};

void PrintTo(const LateCase &c, std::ostream *os)
{
    *os << c.name;
}

class LateAnswer : public ::testing::TestWithParam<LateCase>
{
};

constexpr char Discarded[] = "<<< Discarded: no request waits for it >>>";
constexpr char BlockAskedAgain[] = "not had in step: asked again >>>";

void Click(Rig &r, int button)
{
    r.w->downloadPage()->cmdDown[size_t(button)]->click();
}

} // namespace

TEST_P(LateAnswer, IsTakenForItsOwnRequestOnly)
{
    const LateCase &c = GetParam();
    Rig r(c.road == Road::Automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(c.fault, c.request, 1, c.ticks, c.skip);
    ASSERT_TRUE(r.Connect());
    if (c.road != Road::Automatic) {
        r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok << QMessageBox::Ok;
        if (c.road == Road::LogData) {
            Click(r, 1);
            Click(r, 2);
        } else {
            Click(r, 0);
        }
        Click(r, 3);
    }

    ScreenshotTour::Grab(r.w.get(), QStringLiteral("late-answer-%1").arg(QLatin1String(c.name)));
    EXPECT_TRUE(r.Image() == memory) << "the image is the instrument's memory, byte for byte";
    ExpectSampleStored(r);
    if (c.said) {
        EXPECT_GE(r.SerialCount(QString::fromLatin1(c.said)), 1) << c.said;
    }
    if (c.cleared) {
        EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    } else {
        EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    }
    if (c.reads > 0) {
        EXPECT_EQ(r.sim.heldAnswersSent(), 1) << "the late answer came";
        EXPECT_EQ(r.RequestCount(c.road == Road::Automatic ? "EP,R,0181" : "EP,R,0000"), c.reads)
            << "reads of the memory";
    }
    if (c.road == Road::Automatic) {
        EXPECT_FALSE(r.sim.powered()) << "switched off at the end";
        EXPECT_EQ(r.InfoTexts().contains(QStringLiteral("VQ-3500 Automatic Download Complete.")), c.cleared);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryExchange, LateAnswer,
    ::testing::Values(
        LateCase{"AutomaticInstrumentInformationClock", Road::Automatic, "HC,R,", 0, true, Discarded},
        LateCase{"AutomaticInstrumentInformationStation", Road::Automatic, "XS,R,0005", 0, true, Discarded},
        LateCase{"AutomaticLatestCalibration", Road::Automatic, "SO,R,", 0, true, Discarded},
        LateCase{"AutomaticRomNumberBeforeTheMemory", Road::Automatic, "VP,R,", 1, true, Discarded},
        LateCase{"AutomaticUserBeforeTheMemory", Road::Automatic, "XZ,R,", 1, true, Discarded},
        LateCase{"AutomaticStationBeforeTheMemory", Road::Automatic, "XS,R,****", 1, true, Discarded},
        LateCase{"AutomaticSerialNumberBeforeTheMemory", Road::Automatic, "IN,R,", 1, true, Discarded},
        // Answered 4 s after it, its resend answered first: that answer, still owed when the read begins, is
        // the question's, not the read's, which is made once (block 0 is asked once more by the proof alone).
        LateCase{"AutomaticSerialNumberBeforeTheMemoryAfterItsTimeOut", Road::Automatic, "IN,R,", 1, true,
                 Discarded, SimInstrument::Fault::SlowAnswer, 40, 3},
        LateCase{"AutomaticFirstBlock", Road::Automatic, "EP,R,", 0, true, BlockAskedAgain},
        LateCase{"AutomaticMiddleBlock", Road::Automatic, "EP,R,", 16, true, BlockAskedAgain},
        LateCase{"AutomaticLastBlock", Road::Automatic, "EP,R,", 35, true, BlockAskedAgain},
        // A block answered a few ticks after its time-out: the repeat lets the line go quiet first, so the
        // late block is dropped, and the repeat is proven by one read more.
        LateCase{"AutomaticFirstBlockAfterItsTimeOut", Road::Automatic, "EP,R,", 0, true, nullptr,
                 SimInstrument::Fault::SlowAnswer, 33, 3},
        LateCase{"AutomaticMiddleBlockAfterItsTimeOut", Road::Automatic, "EP,R,", 16, true, nullptr,
                 SimInstrument::Fault::SlowAnswer, 33, 3},
        LateCase{"AutomaticSerialNumberAfterTheMemory", Road::Automatic, "IN,R,", 2, true, Discarded},
        // The serial number after the read answered after its resend was: its late answer is let go by before
        // the proof's read, and the line is quiet again at the gate.
        LateCase{"AutomaticSerialNumberAfterTheMemoryAfterItsTimeOut", Road::Automatic, "IN,R,", 2, true, nullptr,
                 SimInstrument::Fault::SlowAnswer, 33, 3},
        // The gate's own question (after the identity's, the one before the memory, the one after the first
        // read, the one after the pass during the pause and the one after the read the other way round) answered
        // late: its resend's answer is taken and the late one discarded, and the clear is sent.
        LateCase{"AutomaticSerialNumberOfTheGate", Road::Automatic, "IN,R,", 5, true, Discarded},
        // The erase is never sent twice: unanswered in time it counts as failed, and its late
        // acknowledgement is not taken for the power off's.
        LateCase{"AutomaticClear", Road::Automatic, "XC,W,", 0, false,
                 "<<< Discarded: not the answer to RO,W, >>>"},
        LateCase{"AutomaticClearPoll", Road::Automatic, "XC,C,", 0, true, Discarded},
        // The port closes once the power off is acknowledged: the second acknowledgement is never read.
        LateCase{"AutomaticPowerOff", Road::Automatic, "RO,W,", 0, true, nullptr},
        LateCase{"LogDataSerialNumberBeforeTheMemory", Road::LogData, "IN,R,", 1, true, Discarded},
        LateCase{"LogDataMiddleBlock", Road::LogData, "EP,R,", 16, true, BlockAskedAgain},
        LateCase{"LogDataSerialNumberAfterTheMemory", Road::LogData, "IN,R,", 2, true, Discarded},
        LateCase{"LogDataSerialNumberOfTheGate", Road::LogData, "IN,R,", 4, true, Discarded},
        LateCase{"CompleteDownloadLatestCalibration", Road::CompleteDownload, "SO,R,", 0, true, Discarded},
        LateCase{"CompleteDownloadFirstBlock", Road::CompleteDownload, "EP,R,", 0, true, BlockAskedAgain},
        LateCase{"CompleteDownloadSerialNumberAfterTheMemory", Road::CompleteDownload, "IN,R,", 2, true,
                 Discarded},
        LateCase{"CompleteDownloadSerialNumberAfterTheMemoryAfterItsTimeOut", Road::CompleteDownload, "IN,R,", 2,
                 true, nullptr, SimInstrument::Fault::SlowAnswer, 33, 5}),
    [](const ::testing::TestParamInfo<LateCase> &info) { return std::string(info.param.name); });

// Update after Instrument Information, one of its exchanges answered late: the instrument takes the
// setting, and the serial number asked before and after the write is the answer to that very question.
// A write answered late goes out twice (the link sends an unanswered request again once its reply
// time-out has passed); a write answered in time goes out once.
namespace
{
struct LateUpdateCase {
    const char *name;
    int box; // 0 serial number, 1 station ID
    const char *typed;
    QByteArray request;
    int skip;
    int writesSent; // of the setting's write command (XS,W or IN,W)
};

void PrintTo(const LateUpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

class LateUpdateAnswer : public ::testing::TestWithParam<LateUpdateCase>
{
};
} // namespace

TEST_P(LateUpdateAnswer, TheInstrumentTakesTheSettingAndTheUpdateGoesOn)
{
    const LateUpdateCase &c = GetParam();
    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    Click(r, 1);
    TypeOnSetPage(r, c.box, QString::fromLatin1(c.typed));
    OptionPage *page = r.w->optionPage();
    r.sim.injectFault(SimInstrument::Fault::SlowOnce, c.request, 1, 0, c.skip);
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    ASSERT_TRUE(page->cmdOption[0]->isEnabled());
    page->cmdOption[0]->click();

    EXPECT_EQ(c.box == 0 ? r.sim.serialNo : r.sim.stationId, QString::fromLatin1(c.typed));
    EXPECT_EQ(r.RequestCount(c.box == 0 ? "IN,W," : "XS,W,"), c.writesSent);
    EXPECT_TRUE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Upload Complete."))) << Dump(r.InfoLines()).toStdString();
    ExpectNoLineIn(r, Red);
    // The instrument is the one read, under the number it now answers: once downloaded, its logger can be
    // cleared, whatever came late on the line before.
    Click(r, 0);
    ExpectSampleStored(r);
    r.prompts.boxAnswers << QMessageBox::Yes << QMessageBox::Ok;
    Click(r, 3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
    EXPECT_GE(r.SerialCount(QStringLiteral("<<< Discarded: no request waits for it >>>")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryExchange, LateUpdateAnswer,
    ::testing::Values(LateUpdateCase{"StationSerialNumberBefore", 1, "STATION-NEW", "IN,R,", 0, 1},
                      LateUpdateCase{"StationWrite", 1, "STATION-NEW", "XS,W,****", 0, 2},
                      LateUpdateCase{"StationCommit", 1, "STATION-NEW", "DW,W,", 0, 1},
                      LateUpdateCase{"SerialNumberBefore", 0, "NEW-0007", "IN,R,", 0, 1},
                      LateUpdateCase{"SerialNumberWrite", 0, "NEW-0007", "IN,W,", 0, 2},
                      LateUpdateCase{"SerialNumberAfter", 0, "NEW-0007", "IN,R,", 1, 1}),
    [](const ::testing::TestParamInfo<LateUpdateCase> &info) { return std::string(info.param.name); });
