// The one gate of every logger clear: the clear command reaches only the instrument read on this
// connection and, in the automatic mode, only after its download was stored whole; otherwise nothing is
// sent and the page says why in red.

#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/ClearGate.h"
#include "download/DownloadSequences.h"
#include "link/uclTnif.h"
#include "testsupport/EditionScope.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace SequenceTest;

namespace
{

const QString NotReadHere =
    QStringLiteral("The logger was not cleared: the instrument connected was not read since it connected (it "
                   "was switched off and on, or another one was connected). Read it with Instrument "
                   "Information first.");

// The instrument switched off and another one on, as the link sees it.
void SwitchToAnother(Rig &r)
{
    r.sim.powerOff();
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->uclTN5105().Connected(); }));
    r.sim.serialNo = QStringLiteral("OTHER-0002");
    r.sim.powerOn();
    ASSERT_TRUE(Rig::RunUntil([&r] { return r.w->uclTN5105().Connected(); }));
}

// What happens to the instrument while an automatic run stores its download, and what the page says.
struct SwapCase {
    const char *name;
    std::function<void(Rig &)> meanwhile;
    QString said;
};

void PrintTo(const SwapCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateAutomatic : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P(ClearGateAutomatic, AnotherInstrumentConnectedBeforeTheClearIsNotCleared)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    bool ran = false;
    // At the first log's store: its memory was read from the instrument read at the run's start.
    r.w->sequences().setBeforeStoreTry([&] {
        if (!ran && r.RequestCount("EP,R,") > 0) {
            ran = true;
            GetParam().meanwhile(r);
        }
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    ASSERT_TRUE(ran);

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), SampleSnapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 7 And SerialNo = ?", {"VQ35-0001234"}), 1)
        << "the power events under the instrument whose memory was read";
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear reached the instrument connected";
    EXPECT_TRUE(r.sim.memory() == memory) << "its logger as it was";
    // Said after the power off emptied the page, in red, and in the serial log.
    const QList<InfoLine> lines = r.InfoLines();
    const auto said = std::find_if(lines.begin(), lines.end(),
                                   [](const InfoLine &line) { return line.text == GetParam().said; });
    ASSERT_NE(said, lines.end()) << Dump(lines).toStdString();
    EXPECT_EQ(said->colour, Red);
    EXPECT_EQ(r.SerialCount("<<< " + GetParam().said + " >>>"), 1);
    EXPECT_EQ(lines.last().text, "VQ-3500 Automatic Download Failed.") << "the run did not succeed";
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("clear-gate-%1").arg(QLatin1String(GetParam().name)));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, ClearGateAutomatic,
    ::testing::Values(
        SwapCase{"SwitchedOffAndAnotherOn", [](Rig &r) { ASSERT_NO_FATAL_FAILURE(SwitchToAnother(r)); },
                 QStringLiteral("The logger was not cleared: the instrument connected is not the one whose logs "
                                "were downloaded (it was switched off and on, or another one was connected).")},
        // No line dropped: only the instrument's own answer tells.
        SwapCase{"AnotherAnswersWithoutTheLinkSeeingIt",
                 [](Rig &r) { r.sim.serialNo = QStringLiteral("OTHER-0002"); },
                 QStringLiteral("The logger was not cleared: the instrument connected answers with the serial "
                                "number OTHER-0002, not VQ35-0001234 as read on this connection.")}),
    [](const auto &info) { return std::string(info.param.name); });

// The Download page's clear of an instrument not read since it connected: refused before any question.
TEST(ClearGateManual, AnInstrumentNotReadOnThisConnectionIsRefusedWithoutAQuestion)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[1]->click();
    ASSERT_NO_FATAL_FAILURE(SwitchToAnother(r));
    r.prompts.boxAnswers << QMessageBox::Yes;
    r.w->sequences().cmdDown_Click(3);
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "nothing asked";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text, NotReadHere);
    EXPECT_EQ(r.InfoLines().last().colour, Red);

    // Read on this connection: the clear goes through.
    r.w->downloadPage()->cmdDown[1]->click();
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectInfoInOrder(r, {{5433, Green}, {5434, Green}});
}

// The instrument does not answer the serial number asked right before the clear: nothing is sent, and the
// page says so in red with what to try, never that the removal failed.
TEST(ClearGateManual, ASerialNumberNotAnsweredBeforeTheClearSendsNothingAndSaysWhy)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click(); // Complete Download, stored whole
    ExpectSampleStored(r);
    r.sim.injectFault(SimInstrument::Fault::NoReply, "IN,R", 10);
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    const QString said = QStringLiteral(
        "The logger was not cleared: the instrument did not answer when asked its serial number again right "
        "before the clear, so nothing was sent to it. Check the cable and the instrument's power, then try "
        "again.");
    const QList<InfoLine> lines = r.InfoLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().text, said) << Dump(lines).toStdString();
    EXPECT_EQ(lines.last().colour, Red);
    EXPECT_FALSE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Data Removal Failed.")));
    EXPECT_EQ(r.SerialCount("<<< " + said + " >>>"), 1);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("clear-gate-unanswered"));
}

// What the gate lets through, given what the sequences know: the instrument read on this connection,
// and for the automatic mode's clear, that instrument's download on this connection stored whole.
struct RefusalCase {
    const char *name;
    ClearGate::Follows follows;
    ClearGate::Known known;
    QString refusal;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateRefusal : public ::testing::TestWithParam<RefusalCase>
{
  protected:
    EditionScope edition{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_P(ClearGateRefusal, LetsThroughOnlyWhatIsKnown)
{
    EXPECT_EQ(ClearGate::Refusal(GetParam().follows, GetParam().known), GetParam().refusal);
}

const QString NotStoredWhole = QStringLiteral("The logger was not cleared: the download of SN-1 was not stored "
                                              "whole, and its logger holds the only copy of its logs.");
using F = ClearGate::Follows;
using D = ClearGate::Download;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateRefusal,
    ::testing::Values(
        RefusalCase{"ManualRead", F::Nothing, {QStringLiteral("SN-1"), 4, std::nullopt}, QString()},
        RefusalCase{"ManualNotRead", F::Nothing, {std::nullopt, 4, std::nullopt}, NotReadHere},
        RefusalCase{"AutomaticStoredWhole", F::Download, {QStringLiteral("SN-1"), 4, D{"SN-1", 4, true}}, QString()},
        RefusalCase{"AutomaticNotStoredWhole", F::Download, {QStringLiteral("SN-1"), 4, D{"SN-1", 4, false}},
                    NotStoredWhole},
        RefusalCase{"AutomaticWithoutDownload", F::Download, {QStringLiteral("SN-1"), 4, std::nullopt}, NotStoredWhole},
        RefusalCase{"AutomaticDownloadOfAnotherConnection", F::Download,
                    {QStringLiteral("SN-1"), 5, D{"SN-1", 4, true}}, NotStoredWhole},
        RefusalCase{"AutomaticDownloadOfAnotherInstrument", F::Download,
                    {QStringLiteral("SN-1"), 4, D{"SN-2", 4, true}}, NotStoredWhole},
        RefusalCase{"AutomaticNotRead", F::Download, {std::nullopt, 4, D{"SN-1", 4, true}},
                    QStringLiteral("The logger was not cleared: the instrument connected is not the one whose logs "
                                   "were downloaded (it was switched off and on, or another one was connected).")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// Bytes left over from a read that show only at the gate: an answer sent twice or late whose copy came
// after the read's own checks. The clear is not sent, the page says why in red, and the logger keeps its
// memory; the logs read, proven or had in step, stay stored.
struct LeftOverCase {
    const char *name;
    bool automatic;
    QByteArray request; // the request answered twice or late
    int skip;           // requests of its kind before it
    SimInstrument::Fault fault;
    int ticks;
    bool ofTheGate = false; // the gate's own question; else a request before the clear
};

void PrintTo(const LeftOverCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateLeftOver : public ::testing::TestWithParam<LeftOverCase>
{
};

const QString LeftOverSaid = QStringLiteral(
    "The logger was not cleared: bytes nobody asked for came from the instrument right before the clear, so "
    "what was read from it cannot be trusted, and nothing was sent to it. Download it again, then clear it.");

TEST_P(ClearGateLeftOver, RefusesTheClear)
{
    const LeftOverCase &c = GetParam();
    Rig r(c.automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(c.fault, c.request, 1, c.ticks, c.skip);
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
        // A moment before the user clears: an answer held for a read before comes meanwhile.
        if (!c.ofTheGate) {
            ASSERT_TRUE(Rig::RunUntil([&r] { return r.sim.heldAnswersSent() == 1; }));
        }
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_TRUE(Rig::RunUntil([&r] { return r.sim.heldAnswersSent() == 1; })) << "the answer came twice or late";
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectRedLine(r, LeftOverSaid);
    EXPECT_EQ(r.SerialCount("<<< " + LeftOverSaid + " >>>"), 1);
    EXPECT_TRUE(r.Image() == memory);
    ExpectSampleStored(r);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateLeftOver,
    ::testing::Values(
        // The last block's copy comes after the quiet that ends the read and the serial number asked
        // after it: the line is out of step as the gate begins.
        LeftOverCase{"AutomaticLastBlockTwice", true, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 8},
        // The answer after the read comes twice, the copy during the pause before the clear.
        LeftOverCase{"AutomaticSerialNumberAfterTheReadTwice", true, "IN,R,", 2, SimInstrument::Fault::AnsweredTwice,
                     5},
        // The gate's own question answered after its time-out: its resend's answer was taken, and the line
        // was out of step during the question.
        LeftOverCase{"AutomaticGateQuestionLate", true, "IN,R,", 3, SimInstrument::Fault::SlowAnswer, 34, true},
        LeftOverCase{"ManualLastBlockTwice", false, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 8},
        LeftOverCase{"ManualSerialNumberAfterTheReadTwice", false, "IN,R,", 2, SimInstrument::Fault::AnsweredTwice,
                     5},
        LeftOverCase{"ManualGateQuestionLate", false, "IN,R,", 3, SimInstrument::Fault::SlowAnswer, 34, true}),
    [](const auto &info) { return std::string(info.param.name); });
