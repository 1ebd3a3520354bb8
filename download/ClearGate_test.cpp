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
#include "link/frmUpload.h"
#include "testsupport/EditionScope.h"
#include "testsupport/LogImageBuilder.h"

#include <QDir>
#include <QFile>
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


const QString ReadBackLine = QStringLiteral("Before the logger is cleared, the memory of VQ35-0001234 is read "
                                            "again, the other way round, to check it against its download.");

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
    r.w->downloadPage()->cmdDown[0]->click(); // the first instrument downloaded
    ASSERT_NO_FATAL_FAILURE(SwitchToAnother(r));
    r.prompts.boxAnswers << QMessageBox::Yes;
    r.w->sequences().cmdDown_Click(3);
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "nothing asked";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text, NotReadHere);
    EXPECT_EQ(r.InfoLines().last().colour, Red);

    // Read on this connection, its memory not (the memory read is the first instrument's): asked, and
    // refused, since nothing could check this logger.
    r.w->downloadPage()->cmdDown[1]->click();
    const int blockRequests = r.RequestCount("EP,R,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.prompts.boxes.size(), 1);
    EXPECT_EQ(r.RequestCount("EP,R,"), blockRequests);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ExpectRedLine(r, QStringLiteral("The logger was not cleared: no download on this connection read the memory of "
                                    "OTHER-0002 whole, so there is nothing to check it against before the clear, "
                                    "and nothing was sent to it. Download it, then clear it."));

    // Downloaded on this connection: the clear goes through.
    r.w->downloadPage()->cmdDown[0]->click();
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

// What the gate's own exchanges meet never refuses a clear: bytes left over from the read are discarded
// before the check read, the gate's serial-number question answered late, lost or once with a wrong echo is
// asked again, and the logger read back right before the erase is the proof. The erase goes out, the
// logger is cleared, the logs stay stored.
struct GateExchangeCase {
    const char *name;
    bool automatic;
    QByteArray request; // the request disturbed
    int skip;           // requests of its kind before it
    SimInstrument::Fault fault;
    int ticks = 0;
    bool laterThanTheDownload = false; // a late answer of the download's that comes only before the clear
};

void PrintTo(const GateExchangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateExchanges : public ::testing::TestWithParam<GateExchangeCase>
{
};

TEST_P(ClearGateExchanges, NeverRefuseTheClear)
{
    const GateExchangeCase &c = GetParam();
    Rig r(c.automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    r.sim.injectFault(c.fault, c.request, 1, c.ticks, c.skip);
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
        // A moment before the user clears: an answer held for a read before comes meanwhile.
        if (c.laterThanTheDownload) {
            ASSERT_TRUE(Rig::RunUntil([&r] { return r.sim.heldAnswersSent() == 1; }));
        }
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.RequestCount("XC,W,"), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    EXPECT_TRUE(r.Image() == memory);
    ExpectSampleStored(r);
    ExpectNoLineIn(r, Red);
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< The memory is read again, the other way round, before the clear: "
                                           "36 blocks >>>")),
              1);
    // The automatic run's page is emptied by the power off.
    if (c.automatic) {
        EXPECT_TRUE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Automatic Download Complete.")));
    } else {
        ExpectInfoInOrder(r, {{5433, Green}, {5434, Green}});
        EXPECT_TRUE(r.InfoTexts().contains(ReadBackLine)) << Dump(r.InfoLines()).toStdString();
    }
}

// The serial-number questions of the automatic run and of Complete Download then Clear: the identity's, the
// one before the memory, the one after it, the gate's.
constexpr int GateQuestion = 3;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateExchanges,
    ::testing::Values(
        // The last block's copy comes after the serial number after the read was answered.
        GateExchangeCase{"AutomaticLastBlockTwice", true, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 5},
        // The answer after the read comes twice, the copy during the pause before the clear.
        GateExchangeCase{"AutomaticSerialNumberAfterTheReadTwice", true, "IN,R,", 2,
                         SimInstrument::Fault::AnsweredTwice, 5},
        // The gate's own question answered after its time-out: its resend's answer is taken.
        GateExchangeCase{"AutomaticGateQuestionLate", true, "IN,R,", GateQuestion, SimInstrument::Fault::SlowAnswer,
                         34},
        GateExchangeCase{"AutomaticGateQuestionLost", true, "IN,R,", GateQuestion, SimInstrument::Fault::NoReply},
        GateExchangeCase{"AutomaticGateQuestionWrongEcho", true, "IN,R,", GateQuestion,
                         SimInstrument::Fault::WrongEcho},
        GateExchangeCase{"ManualLastBlockTwice", false, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 5, true},
        GateExchangeCase{"ManualSerialNumberAfterTheReadTwice", false, "IN,R,", 2,
                         SimInstrument::Fault::AnsweredTwice, 5, true},
        GateExchangeCase{"ManualGateQuestionLate", false, "IN,R,", GateQuestion, SimInstrument::Fault::SlowAnswer,
                         34},
        GateExchangeCase{"ManualGateQuestionLost", false, "IN,R,", GateQuestion, SimInstrument::Fault::NoReply},
        GateExchangeCase{"ManualGateQuestionWrongEcho", false, "IN,R,", GateQuestion,
                         SimInstrument::Fault::WrongEcho}),
    [](const auto &info) { return std::string(info.param.name); });

// What only another read of the logger can show: a block's copy that filled the next block's wait exactly
// (the next request left unanswered, so nothing is over and nothing times out), a block sent twice on every
// read, a bit the line flipped inside a block, a byte of the memory changed or a log written after the
// download. The erase's check read, made the other way round, differs from the image the download stored:
// the erase is not sent, the logger keeps its memory, and the page says why in red.
namespace
{
struct ReadBackCase {
    const char *name;
    bool automatic;
    std::function<void(Rig &)> beforeConnect; // the instrument's faults or memory
    std::function<void(Rig &)> afterRead;     // what the logger does between the download and the clear
    bool imageIsTheMemory;                    // whether the download's image is the memory it read
};

void PrintTo(const ReadBackCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateReadBack : public ::testing::TestWithParam<ReadBackCase>
{
};

const QString ReadBackDiffers = QStringLiteral(
    "The logger was not cleared: its memory, read again right before the clear, is not what the download of "
    "VQ35-0001234 read (a log was written since, or the line carried bytes wrong), so nothing was sent to it. "
    "Download it again, then clear it.");

// The byte at `offset` of the logger's memory, changed.
void ChangeMemoryByte(Rig &r, int offset)
{
    QByteArray memory = r.sim.memory();
    memory[offset] = char(memory[offset] ^ 0x01);
    r.sim.setMemory(memory);
}

// The sample with one more snap shot, or power event, as the instrument logs it after the download.
QByteArray SampleAndLater(bool snapShot)
{
    LogImageBuilder image;
    image.Bytes() = SampleImage();
    if (snapShot) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = SampleSnapShots + 1;
        shot.date = LogImageBuilder::Date(2024, 5, 7, 9, 0, 0);
        image.PutSnapShot(SampleSnapShots, shot);
    } else {
        image.PutPowerEvent(SamplePowerEvents, SamplePowerEvents + 1, LogImageBuilder::Date(2024, 5, 7, 9, 0, 0), 1);
    }
    return image.Bytes();
}

void CopyForNext(Rig &r, const QByteArray &block)
{
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R," + block);
}
} // namespace

TEST_P(ClearGateReadBack, RefusesTheClear)
{
    const ReadBackCase &c = GetParam();
    Rig r(c.automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    if (c.beforeConnect)
        c.beforeConnect(r);
    const QByteArray memory = r.sim.memory();
    QByteArray kept = memory; // the logger's memory when the clear comes
    bool changed = false;
    const auto changeOnce = [&] {
        if (changed || !c.afterRead || r.RequestCount("EP,R,") == 0)
            return;
        changed = true;
        c.afterRead(r);
        kept = r.sim.memory();
    };
    // In the automatic run, once the memory was read (at the first log's store).
    if (c.automatic)
        r.w->sequences().setBeforeStoreTry(changeOnce);
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
        changeOnce();
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_EQ(r.Image() == memory, c.imageIsTheMemory) << "the image the download stored";
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("clear-gate-read-back-%1").arg(QLatin1String(c.name)));
    EXPECT_TRUE(r.sim.memory() == kept) << "the logger keeps its memory";
    ExpectRedLine(r, ReadBackDiffers);
    EXPECT_EQ(r.SerialCount("<<< " + ReadBackDiffers + " >>>"), 1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("blocks differ from the image, first")), 1);
    if (c.automatic) {
        EXPECT_EQ(r.InfoLines().last().text, "VQ-3500 Automatic Download Failed.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateReadBack,
    ::testing::Values(
        // The used-area read's first block, a middle one (its first snap-shot block) and the one before its
        // last: each one's copy taken as the next block's bytes.
        ReadBackCase{"FirstBlocksCopyFillsTheNextWait", true, [](Rig &r) { CopyForNext(r, "0000"); }, {}, false},
        ReadBackCase{"MiddleBlocksCopyFillsTheNextWait", true, [](Rig &r) { CopyForNext(r, "0180"); }, {}, false},
        ReadBackCase{"CopyInTheLastBlocksPlace", true,
                     [](Rig &r) {
                         // A calibration history in the block the read asks last but one (the read's three
                         // blocks in a row that hold an empty record still end at the same block), so the
                         // last block, erased, and the copy in its place differ.
                         QByteArray memory = r.sim.memory();
                         memory.replace(0x3C1 * SimInstrument::BlockSize, 16, QByteArray(16, '\x11'));
                         r.sim.setMemory(memory);
                         CopyForNext(r, "03C1");
                     },
                     {}, false},
        ReadBackCase{"ManualMiddleBlocksCopyFillsTheNextWait", false, [](Rig &r) { CopyForNext(r, "0180"); }, {},
                     false},
        ReadBackCase{"ABitFlippedInsideABlock", true,
                     [](Rig &r) { r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0181", 1, 100); }, {},
                     false},
        ReadBackCase{"AByteOfAReadBlockChangedAfterTheRead", true, {},
                     [](Rig &r) { ChangeMemoryByte(r, 0x181 * SimInstrument::BlockSize + 10); }, true},
        ReadBackCase{"ManualAByteOfAReadBlockChangedAfterTheRead", false, {},
                     [](Rig &r) { ChangeMemoryByte(r, 0x180 * SimInstrument::BlockSize + 300); }, true},
        ReadBackCase{"ASnapShotLoggedSince", false, {}, [](Rig &r) { r.sim.setMemory(SampleAndLater(true)); },
                     true},
        ReadBackCase{"APowerEventLoggedSince", true, {}, [](Rig &r) { r.sim.setMemory(SampleAndLater(false)); },
                     true}),
    [](const auto &info) { return std::string(info.param.name); });

// A healthy clear: one more read of exactly the blocks the download read, the last first, then the serial
// number, then the erase.
TEST(ClearGateReadBack, AHealthyClearReadsTheDownloadsBlocksOnceMoreTheOtherWayRoundThenErases)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    const QList<QByteArray> requests = r.Requests();
    const qsizetype first = requests.indexOf("EP,R,0000");
    ASSERT_GE(first, 0);
    const QList<QByteArray> sent = requests.mid(first, requests.indexOf("XC,W,") + 1 - first);
    const QList<QByteArray> read = {
        "EP,R,0000", "EP,R,0001", "EP,R,0002", "EP,R,0003", "EP,R,0004", "EP,R,0080", "EP,R,0098", "EP,R,00B0",
        "EP,R,00C8", "EP,R,00E0", "EP,R,00F8", "EP,R,0110", "EP,R,0128", "EP,R,0140", "EP,R,0158", "EP,R,01FF",
        "EP,R,0180", "EP,R,0181", "EP,R,0182", "EP,R,0183", "EP,R,027F", "EP,R,0200", "EP,R,0201", "EP,R,0202",
        "EP,R,0280", "EP,R,02C0", "EP,R,02C1", "EP,R,02C2", "EP,R,0300", "EP,R,0340", "EP,R,0341", "EP,R,0342",
        "EP,R,0380", "EP,R,03C0", "EP,R,03C1", "EP,R,03C2"};
    const QList<QByteArray> readBack = {
        "EP,R,03C2", "EP,R,03C1", "EP,R,03C0", "EP,R,0380", "EP,R,0342", "EP,R,0341", "EP,R,0340", "EP,R,0300",
        "EP,R,02C2", "EP,R,02C1", "EP,R,02C0", "EP,R,0280", "EP,R,0202", "EP,R,0201", "EP,R,0200", "EP,R,027F",
        "EP,R,0183", "EP,R,0182", "EP,R,0181", "EP,R,0180", "EP,R,01FF", "EP,R,0158", "EP,R,0140", "EP,R,0128",
        "EP,R,0110", "EP,R,00F8", "EP,R,00E0", "EP,R,00C8", "EP,R,00B0", "EP,R,0098", "EP,R,0080", "EP,R,0004",
        "EP,R,0003", "EP,R,0002", "EP,R,0001", "EP,R,0000"};
    const QList<QByteArray> expected = read + QList<QByteArray>{"IN,R,"} + readBack + QList<QByteArray>{"IN,R,", "XC,W,"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    ExpectSampleStored(r);
}

// Cancel while the logger is read back: nothing is sent, and the page says the clear was cancelled.
TEST(ClearGateReadBack, ACancelDuringTheCheckSendsNothingAndSaysSo)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    const QByteArray memory = r.sim.memory();
    // At the tenth block request of the check read.
    r.OnRequest("EP,R,", 10, [&r] { r.w->progressWindow().cmdUpload->click(); });
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory);
    EXPECT_LT(r.RequestCount("EP,R,"), 2 * 36) << "the check read ended";
    ExpectRedLine(r, QStringLiteral("The logger was not cleared: the check of its memory right before the clear was "
                                    "cancelled, so nothing was sent to it."));
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5435))) << "never that the removal failed";
}

// The image the download saved is what the logger is checked against: gone, or changed on disk since, the
// clear is refused and nothing is read or sent.
struct ImageFileCase {
    const char *name;
    std::function<void(const QString &path)> meanwhile;
    QString why;
};

void PrintTo(const ImageFileCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateImageFile : public ::testing::TestWithParam<ImageFileCase>
{
};

TEST_P(ClearGateImageFile, GoneOrChangedRefusesTheClear)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    const int blockRequests = r.RequestCount("EP,R,");
    GetParam().meanwhile(r.w->ImageFilePath());
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("EP,R,"), blockRequests) << "nothing read";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    ExpectRedLine(r, QStringLiteral("The logger was not cleared: the memory image %1 that its download saved cannot "
                                    "be checked against (%2), so nothing was sent to it. Download it again, then "
                                    "clear it.")
                         .arg(QDir::toNativeSeparators(r.w->ImageFilePath()), GetParam().why));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateImageFile,
    ::testing::Values(ImageFileCase{"Gone", [](const QString &path) { ASSERT_TRUE(QFile::remove(path)); },
                                    QStringLiteral("No such file or directory")},
                      ImageFileCase{"ChangedOnDisk",
                                    [](const QString &path) {
                                        QFile file(path);
                                        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                                        ASSERT_TRUE(file.seek(0x30000));
                                        ASSERT_EQ(file.write("X"), 1);
                                    },
                                    QStringLiteral("the file was changed since the download")}),
    [](const auto &info) { return std::string(info.param.name); });

// While the memory is read again, the proof's read or the check before the clear, the progress window says
// so, and the page says it in one line, in the edition's words.
struct ReadAgainTexts {
    const char *name;
    QLocale locale;
    QString progress;
    QString proofLine;
    QString clearLine;
};

void PrintTo(const ReadAgainTexts &c, std::ostream *out)
{
    *out << c.name;
}

class ReadAgainShown : public ::testing::TestWithParam<ReadAgainTexts>
{
};

TEST_P(ReadAgainShown, InTheProgressWindowAndOnThePage)
{
    const ReadAgainTexts &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    EditionScope edition(c.locale);
    ASSERT_TRUE(r.Connect());
    // The first block's copy a few ticks after it: the read is read again to prove it.
    r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,0000", 1, 5);
    QStringList shown; // the progress window's text at the second block request of each read again
    const auto look = [&r, &shown, &c](const QString &name) {
        frmUpload &window = r.w->progressWindow();
        shown << window.labelText();
        ScreenshotTour::Grab(&window, QStringLiteral("read-again-%1-%2").arg(name, QLatin1String(c.name)));
    };
    r.OnRequest("EP,R,03C1", 2, [&look] { look(QStringLiteral("proof")); });
    r.OnRequest("EP,R,03C1", 3, [&look] { look(QStringLiteral("clear")); });
    r.w->downloadPage()->cmdDown[2]->click();
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(shown, QStringList({c.progress, c.progress}));
    EXPECT_EQ(r.InfoTexts().count(c.proofLine), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(r.InfoTexts().count(c.clearLine), 1);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("read-again-page-%1").arg(QLatin1String(c.name)));
}

INSTANTIATE_TEST_SUITE_P(
    Editions, ReadAgainShown,
    ::testing::Values(
        ReadAgainTexts{"English", QLocale(QLocale::English, QLocale::UnitedStates),
                       QStringLiteral("Reading the memory again to check it: block 03C2"),
                       QStringLiteral("The line was out of step while the memory of VQ35-0001234 was read: it is "
                                      "read again, the other way round, to check that read."),
                       ReadBackLine},
        ReadAgainTexts{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan),
                       QString::fromUtf8("確認のためメモリをもう一度読み込んでいます: ブロック 03C2"),
                       QString::fromUtf8("VQ35-0001234 のメモリを読み込む間に回線の同期が乱れました。その読み込みを"
                                         "確かめるため、逆の順にもう一度読み込みます。"),
                       QString::fromUtf8("ロガーのデータを消去する前に、VQ35-0001234 のメモリをダウンロードした内容と"
                                         "照らし合わせるため、逆の順にもう一度読み込みます。")}),
    [](const auto &info) { return std::string(info.param.name); });

// An erase acknowledged late counts as failed, and leaves nothing that refuses the next Clear: its late
// acknowledgement is discarded, the logger read back agrees, and the clear goes out.
TEST(ClearGateManual, AnEraseAcknowledgedLateDoesNotRefuseTheNextClear)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    r.sim.injectFault(SimInstrument::Fault::SlowOnce, "XC,W,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_TRUE(r.InfoTexts().contains(Rig::Text(5435)));
    EXPECT_NE(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "not erased";

    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 2);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(5434)), 1);
}
