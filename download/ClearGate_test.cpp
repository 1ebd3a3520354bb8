// The one gate of every logger clear: the clear command reaches only the instrument read on this
// connection and, in the automatic mode, only after its download was stored whole; otherwise nothing is
// sent and the page says why in red.

#include "testsupport/shell/ScreenshotTour.h"
#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/ClearGate.h"
#include "download/DownloadSequences.h"
#include "link/MemoryDump.h"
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
#include <optional>

using namespace SequenceTest;

namespace
{

const QString NotReadHere =
    QStringLiteral("The logger was not cleared: the instrument connected was not read since it connected (it "
                   "was switched off and on, or another one was connected). Read it with Instrument "
                   "Information first.");


const QString CancelledLine = QStringLiteral(
    "The logger was not cleared: the clear was cancelled before its command went out, so nothing was sent to "
    "clear it.");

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

    // Read on this connection, its memory not (the memory read is the first instrument's): refused before any
    // question, since nothing could check this logger whatever the user answered.
    r.w->downloadPage()->cmdDown[1]->click();
    const int blockRequests = r.RequestCount("EP,R,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_TRUE(r.prompts.boxes.isEmpty()) << "nothing asked";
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
const QString NoMemoryRead = QStringLiteral("The logger was not cleared: no download on this connection read the memory "
                                            "of SN-1 whole, so there is nothing to check it against before the "
                                            "clear, and nothing was sent to it. Download it, then clear it.");
using F = ClearGate::Follows;
using D = ClearGate::Download;
using M = ClearGate::MemoryRead;
using S = ClearGate::SpentClear;

// Read on connection 4, its memory read there, nothing cleared since.
ClearGate::Known ReadOn4(std::optional<D> download = std::nullopt, std::optional<M> memory = M{"SN-1", 4, "image"},
                         std::optional<S> spent = std::nullopt)
{
    return {QStringLiteral("SN-1"), 4, download, false, false, memory, spent};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateRefusal,
    ::testing::Values(
        RefusalCase{"ManualRead", F::Nothing, ReadOn4(), QString()},
        RefusalCase{"ManualNotRead", F::Nothing, {std::nullopt, 4, std::nullopt}, NotReadHere},
        RefusalCase{"ManualMemoryNotRead", F::Nothing, ReadOn4(std::nullopt, std::nullopt), NoMemoryRead},
        RefusalCase{"ManualMemoryReadOnAnotherConnection", F::Nothing, ReadOn4(std::nullopt, M{"SN-1", 3, "image"}),
                    NoMemoryRead},
        RefusalCase{"ManualMemoryOfAnotherInstrument", F::Nothing, ReadOn4(std::nullopt, M{"SN-2", 4, "image"}),
                    NoMemoryRead},
        RefusalCase{"ManualClearedSince", F::Nothing, ReadOn4(std::nullopt, std::nullopt, S{"SN-1", 4, true}),
                    QStringLiteral("The logger was not cleared: it was cleared already after the last download of "
                                   "SN-1 on this connection, and no download has read its memory since, so nothing "
                                   "was sent to it. To clear it again, download it first.")},
        RefusalCase{"ManualClearSentSince", F::Nothing, ReadOn4(std::nullopt, std::nullopt, S{"SN-1", 4, false}),
                    QStringLiteral("The logger was not cleared: a clear was sent to SN-1 after its last download on "
                                   "this connection, and its end was not confirmed, so the logger may be cleared "
                                   "already; nothing was sent to it now. Download it to see what it holds, then clear "
                                   "it again.")},
        RefusalCase{"ManualAnotherInstrumentClearedOnAnotherConnection", F::Nothing,
                    ReadOn4(std::nullopt, std::nullopt, S{"SN-1", 3, true}), NoMemoryRead},
        RefusalCase{"AutomaticStoredWhole", F::Download, ReadOn4(D{"SN-1", 4, true}), QString()},
        RefusalCase{"AutomaticNotStoredWhole", F::Download, ReadOn4(D{"SN-1", 4, false}), NotStoredWhole},
        RefusalCase{"AutomaticWithoutDownload", F::Download, ReadOn4(), NotStoredWhole},
        RefusalCase{"AutomaticDownloadOfAnotherConnection", F::Download,
                    {QStringLiteral("SN-1"), 5, D{"SN-1", 4, true}, false, false, M{"SN-1", 4, "image"}},
                    NotStoredWhole},
        RefusalCase{"AutomaticDownloadOfAnotherInstrument", F::Download, ReadOn4(D{"SN-2", 4, true}), NotStoredWhole},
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
    // The automatic run's clear is checked by the read that proved its download; the Download page's reads again.
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< The memory is read again, the other way round, before the clear: "
                                           "36 blocks >>>")),
              c.automatic ? 0 : 1);
    // The automatic run's page is emptied by the power off.
    if (c.automatic) {
        EXPECT_TRUE(r.InfoTexts().contains(QStringLiteral("VQ-3500 Automatic Download Complete.")));
    } else {
        ExpectInfoInOrder(r, {{5433, Green}, {5434, Green}});
        EXPECT_TRUE(r.InfoTexts().contains(ReadBackLine)) << Dump(r.InfoLines()).toStdString();
    }
}

// The serial-number questions of the automatic run and of Complete Download then Clear: the identity's, the
// one before the memory, the one after its read, the one after the read that proves it, one after the pass of the
// blocks the proof asks alone, the gate's; at the Download page's Clear, one before the pass of the blocks its check
// asks alone too.
const int GateQuestion = 5;
// The pass a later Clear's check of the sample asks after its read the other way round, which alone, with nothing
// known of the line before it, tells none of the 36 blocks: each block asked alone after two blocks of other bytes
// (0181 and 0180, or 0001 and 0000 where an answer alike would otherwise come twice in a row), 0181 once more after
// the last. The blocks it asks again and again before the others (0181, 0180) are told by that alone: a memory
// other there would cost a fault at each of their requests.
QList<QByteArray> SampleCheckPassRequests()
{
    QList<QByteArray> requests{"EP,R,0181", "EP,R,0180", "EP,R,03C2", "EP,R,0181", "EP,R,0180",
                               "EP,R,03C1", "EP,R,0001", "EP,R,0000", "EP,R,03C0"};
    for (const char *block : {"0380", "0342", "0341", "0340", "0300", "02C2", "02C1", "02C0", "0280", "0202",
                              "0201", "0200", "027F", "0183", "0182", "01FF", "0158", "0140", "0128", "0110",
                              "00F8", "00E0", "00C8", "00B0", "0098", "0080", "0004", "0003", "0002"})
        requests << "EP,R,0181" << "EP,R,0180" << QByteArray("EP,R,") + block;
    requests << "EP,R,0181";
    return requests;
}
const int ManualGateQuestion = GateQuestion + 1;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateExchanges,
    ::testing::Values(
        // The last block's copy comes after the serial number after the read was answered.
        GateExchangeCase{"AutomaticLastBlockTwice", true, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 5},
        // The answer after the read comes twice, the copy during the pause before the proof.
        GateExchangeCase{"AutomaticSerialNumberAfterTheReadTwice", true, "IN,R,", 2,
                         SimInstrument::Fault::AnsweredTwice, 5},
        // The gate's own question answered after its time-out: its resend's answer is taken.
        GateExchangeCase{"AutomaticGateQuestionLate", true, "IN,R,", GateQuestion, SimInstrument::Fault::SlowAnswer,
                         34},
        GateExchangeCase{"AutomaticGateQuestionLost", true, "IN,R,", GateQuestion, SimInstrument::Fault::NoReply},
        GateExchangeCase{"AutomaticGateQuestionWrongEcho", true, "IN,R,", GateQuestion,
                         SimInstrument::Fault::WrongEcho},
        // The copy comes after the proof's reads, before the clear: one in a read again would have a block taken
        // again after the block it follows in the other read too, and the pair would not count.
        GateExchangeCase{"ManualLastBlockTwice", false, "EP,R,", 35, SimInstrument::Fault::AnsweredTwice, 400, true},
        GateExchangeCase{"ManualSerialNumberAfterTheReadTwice", false, "IN,R,", 2,
                         SimInstrument::Fault::AnsweredTwice, 400, true},
        GateExchangeCase{"ManualGateQuestionLate", false, "IN,R,", ManualGateQuestion, SimInstrument::Fault::SlowAnswer,
                         34},
        GateExchangeCase{"ManualGateQuestionLost", false, "IN,R,", ManualGateQuestion, SimInstrument::Fault::NoReply},
        GateExchangeCase{"ManualGateQuestionWrongEcho", false, "IN,R,", ManualGateQuestion,
                         SimInstrument::Fault::WrongEcho}),
    [](const auto &info) { return std::string(info.param.name); });

// What only another read of the logger can show. Faults on the line while the download reads (a block's copy
// that filled the next block's wait exactly, the next request left unanswered, so nothing is over and nothing
// times out; a bit the line flipped inside a block) are mended by the read that proves the download: the image
// stored is the memory, and the clear goes on. What changes after the download (a byte of the memory, a log
// written since) or what the line does wrong only while the clear's check reads (the Download page's Clear) is
// seen by the check read, made the other way round: it differs from the image the download stored, the erase is
// not sent, the logger keeps its memory, and the page says why in red.
namespace
{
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
        image.PutPowerEvent(SamplePowerEvents, SamplePowerEvents + 1, LogImageBuilder::Date(2024, 4, 1, 9, 0, 0), 1);
    }
    return image.Bytes();
}

void CopyForNext(Rig &r, const QByteArray &block)
{
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R," + block);
}

struct ReadBackCase {
    const char *name;
    std::function<void(Rig &)> afterDownload; // what the logger or the line does between the download and the clear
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
} // namespace

TEST_P(ClearGateReadBack, RefusesTheClear)
{
    Rig r;
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
    ExpectSampleStored(r);
    GetParam().afterDownload(r);
    const QByteArray kept = r.sim.memory(); // the logger's memory when the clear comes
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_TRUE(r.Image() == memory) << "the image the download stored";
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("clear-gate-read-back-%1").arg(QLatin1String(GetParam().name)));
    EXPECT_TRUE(r.sim.memory() == kept) << "the logger keeps its memory";
    ExpectRedLine(r, ReadBackDiffers);
    EXPECT_EQ(r.SerialCount("<<< " + ReadBackDiffers + " >>>"), 1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("blocks differ from the image, first")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateReadBack,
    ::testing::Values(
        ReadBackCase{"ABlocksCopyFillsTheNextWaitInTheCheck", [](Rig &r) { CopyForNext(r, "0180"); }},
        ReadBackCase{"ABitFlippedInTheCheck",
                     [](Rig &r) { r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0181", 1, 100); }},
        ReadBackCase{"AByteOfAReadBlockChangedAfterTheRead",
                     [](Rig &r) { ChangeMemoryByte(r, 0x180 * SimInstrument::BlockSize + 300); }},
        ReadBackCase{"ASnapShotLoggedSince", [](Rig &r) { r.sim.setMemory(SampleAndLater(true)); }},
        ReadBackCase{"APowerEventLoggedSince", [](Rig &r) { r.sim.setMemory(SampleAndLater(false)); }}),
    [](const auto &info) { return std::string(info.param.name); });

// A log the instrument wrote since the download into block 0200, between erased blocks, while the line sends block
// 0201's answer again into the next request's wait on every ask: the check read, made the other way round, asks
// 0200 right after 0201 and gets 0201's erased bytes, which are the image's. Asked alone after the serial number,
// 0200 brings the log, which the image cannot explain: the erase is not sent, and the logger keeps it.
TEST(ClearGateReadBack, ALogHiddenInTheCheckByAnErasedNeighboursCopyIsFoundAlone)
{
    Rig r;
    ASSERT_TRUE(r.started);
    const QByteArray downloaded = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    QByteArray memory = r.sim.memory();
    memory.replace(0x200 * SimInstrument::BlockSize, SimInstrument::BlockSize,
                   QByteArray(SimInstrument::BlockSize, char(0x5A)));
    r.sim.setMemory(memory);
    r.sim.injectFault(SimInstrument::Fault::CopyForNext, "EP,R,0201", 100);
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no clear command";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps the log written since";
    EXPECT_TRUE(r.Image() == downloaded) << "the image the download stored";
    ExpectRedLine(r, ReadBackDiffers);
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Block 0200, asked alone before the clear, brought bytes that are not the "
                                           "image's >>>")),
              1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("blocks differ from the image, first")), 0) << "the read itself agreed";
}

namespace
{
struct MendedCase {
    const char *name;
    bool automatic;
    std::function<void(Rig &)> beforeConnect; // the instrument's faults or memory
    int provenInRead = 3;                     // the read that agreed with one of the other order
};

void PrintTo(const MendedCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateAfterAProof : public ::testing::TestWithParam<MendedCase>
{
};
} // namespace

TEST_P(ClearGateAfterAProof, ClearsALoggerWhoseDownloadTheProofMended)
{
    const MendedCase &c = GetParam();
    Rig r(c.automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    c.beforeConnect(r);
    const QByteArray memory = r.sim.memory();
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[2]->click();
        r.prompts.boxAnswers = {QMessageBox::Yes};
        r.w->sequences().cmdDown_Click(3);
    }
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_TRUE(r.Image() == memory) << "the image stored is the memory";
    ExpectSampleStored(r);
    EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Memory read proven: read %1 agrees with a read made the other way round "
                                           ">>>")
                                .arg(c.provenInRead)),
              1)
        << r.SerialLines().filter(QStringLiteral("<<<")).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateAfterAProof,
    ::testing::Values(
        // The used-area read's first block, a middle one (its first snap-shot block) and the one before its
        // last: each one's copy taken as the next block's bytes.
        MendedCase{"FirstBlocksCopyFillsTheNextWait", true, [](Rig &r) { CopyForNext(r, "0000"); }},
        MendedCase{"MiddleBlocksCopyFillsTheNextWait", true, [](Rig &r) { CopyForNext(r, "0180"); }},
        MendedCase{"CopyInTheLastBlocksPlace", true,
                   [](Rig &r) {
                       // A calibration history in the block the read asks last but one (the read's three
                       // blocks in a row that hold an empty record still end at the same block), so the
                       // last block, erased, and the copy in its place differ.
                       QByteArray memory = r.sim.memory();
                       memory.replace(0x3C1 * SimInstrument::BlockSize, 16, QByteArray(16, '\x11'));
                       r.sim.setMemory(memory);
                       CopyForNext(r, "03C1");
                   }},
        // The block before the last answered twice, its copy two ticks later, the last block's own answer
        // later than the quiet time: that block is the first after erased blocks alike, so the quiet after it
        // finds the copy there, before the last block is asked; the read is mended and the second proves it.
        MendedCase{"CopyInTheLastBlocksPlaceItsOwnAnswerLate", true,
                   [](Rig &r) {
                       QByteArray memory = r.sim.memory();
                       memory.replace(0x3C1 * SimInstrument::BlockSize, 16, QByteArray(16, '\x11'));
                       r.sim.setMemory(memory);
                       r.sim.injectFault(SimInstrument::Fault::AnsweredTwice, "EP,R,03C1", 1, 2);
                       r.sim.injectFault(SimInstrument::Fault::SlowAnswer, "EP,R,03C2", 1, 12);
                   },
                   2},
        MendedCase{"ManualMiddleBlocksCopyFillsTheNextWait", false, [](Rig &r) { CopyForNext(r, "0180"); }},
        MendedCase{"ABitFlippedInsideABlock", true,
                   [](Rig &r) { r.sim.injectFault(SimInstrument::Fault::FlippedBit, "EP,R,0181", 1, 100); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The image file written over while the automatic run stores its logs: the logs stored are the memory's, the
// clear that follows is refused, the logger kept.
TEST(ClearGateImageFileAutomatic, WrittenOverBeforeTheClearKeepsTheLogger)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    bool written = false;
    // At the first log's store, once the memory was read (the calibration is stored before it).
    r.w->sequences().setBeforeStoreTry([&] {
        if (written || r.RequestCount("EP,R,") == 0)
            return;
        written = true;
        QFile file(r.w->ImageFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(0x30000));
        ASSERT_EQ(file.write("X"), 1);
        // A date byte of the first power event, which is decoded after the snap shots are stored.
        ASSERT_TRUE(file.seek(0x0003));
        ASSERT_EQ(file.write("\x19"), 1);
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ASSERT_TRUE(written);
    // The sample's logs as the memory holds them, not as the file says since.
    EXPECT_EQ(StoredLogs(r), SampleLogs);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectRedLine(r, QStringLiteral("The logger was not cleared: the memory image %1 that its download saved cannot "
                                    "be checked against (the file was changed since the download), so nothing was "
                                    "sent to it. Download it again, then clear it.")
                         .arg(QDir::toNativeSeparators(r.w->ImageFilePath())));
}

// A healthy automatic run with its clear: the download's blocks, the pass during the pause of the blocks that read
// cannot prove by itself (with the serial number after it), then the same blocks the other way round, which proves
// the download and is the clear's check, then the serial number after that read and the gate's question, then the
// erase. The memory is read twice in all, and no pass follows the reads.
TEST(ClearGateReadBack, AHealthyAutomaticClearIsCheckedByTheReadThatProvedTheDownload)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    const QList<QByteArray> requests = r.Requests();
    const qsizetype first = requests.indexOf("EP,R,0000");
    ASSERT_GE(first, 0);
    const QList<QByteArray> sent = requests.mid(first, requests.indexOf("XC,W,") + 1 - first);
    const QList<QByteArray> expected = SampleBlockRequests + QList<QByteArray>{"IN,R,"} + SamplePauseRequests() +
                                       SampleBlockRequestsReversed + QList<QByteArray>{"IN,R,", "IN,R,", "XC,W,"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    ExpectSampleStored(r);
}


// The Download page's Clear after Download Logger Data reads the download's blocks once more, the other way
// round, asks the serial number and then alone each block that read cannot vouch for, then asks the serial number
// again, then erases.
TEST(ClearGateReadBack, AManualClearReadsTheDownloadsBlocksOnceMoreTheOtherWayRoundThenErases)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    const qsizetype before = r.Requests().size();
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    QList<QByteArray> expected = SampleBlockRequestsReversed;
    expected << "IN,R,";
    // The pass's serial number goes before it here, and the gate's right after it.
    expected << SampleCheckPassRequests() << "IN,R," << "XC,W," << "XC,C," << "XC,C," << "XC,C,";
    EXPECT_EQ(r.Requests().mid(before), expected);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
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
    EXPECT_LT(r.RequestCount("EP,R,"), 2 * 36 + SamplePassBlockRequests + 36) << "the check read ended";
    ExpectRedLine(r, CancelledLine);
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

// The image file removed or written over while the instrument is slow to answer the gate's serial-number
// question, after the gate found it as the download left it: checked once more once the answer came, right
// before the erase, it keeps the logger, in the automatic mode and at Clear Logger Data.
struct FileDuringTheQuestionCase {
    const char *name;
    bool automatic;
    std::function<void(const QString &path)> meanwhile;
    QString why;
};

void PrintTo(const FileDuringTheQuestionCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateImageFileDuringTheQuestion : public ::testing::TestWithParam<FileDuringTheQuestionCase>
{
};

// The gate's question answered this many protocol ticks after it was asked: within the reply time-out (3 s).
constexpr int SlowGateAnswerTicks = 20;

// The image file as it stands, to be put back.
struct ImageFileState {
    bool there = false;
    QByteArray bytes;
};

ImageFileState ImageFileNow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {true, file.readAll()};
}

void PutImageFileBack(const QString &path, const ImageFileState &state)
{
    QFile::remove(path);
    if (!state.there)
        return;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(state.bytes), state.bytes.size());
}

// The gate's question is the serial-number question of the clear after which no block is asked: once the clear
// is under way (the logs stored, or Clear Logger Data pressed), each serial-number question is answered late and
// the file changed while it waits; a block asked after it puts the file back, so that the change stands from the
// gate's question on only, however many questions the reads before it ask.
TEST_P(ClearGateImageFileDuringTheQuestion, KeepsTheLogger)
{
    const FileDuringTheQuestionCase &c = GetParam();
    Rig r(c.automatic ? std::array<bool, 3>{true, true, false} : std::array<bool, 3>{});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    const QString path = r.w->ImageFilePath();
    bool clearUnderWay = false;
    std::optional<ImageFileState> before; // while the file stands changed
    int heldWhenChanged = -1;
    qsizetype requestsWhenChanged = -1;
    const QString stored = QStringLiteral("VQ-3500 Power Events Download Complete.");
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&](const QByteArray &request) {
        clearUnderWay = clearUnderWay || (c.automatic && r.InfoTexts().contains(stored));
        if (!clearUnderWay)
            return;
        if (request.startsWith("EP,R,") && before) {
            PutImageFileBack(path, *before);
            before.reset();
        }
        if (!request.startsWith("IN,R,"))
            return;
        r.sim.injectFault(SimInstrument::Fault::SlowAnswer, "IN,R,", 1, SlowGateAnswerTicks);
        if (!before)
            before = ImageFileNow(path);
        heldWhenChanged = r.sim.heldAnswersSent();
        requestsWhenChanged = r.Requests().size();
        c.meanwhile(path);
    });
    ASSERT_TRUE(r.Connect());
    if (!c.automatic) {
        r.w->downloadPage()->cmdDown[0]->click(); // Complete Download
        ExpectSampleStored(r);
        r.prompts.boxAnswers = {QMessageBox::Yes};
        clearUnderWay = true;
        r.w->sequences().cmdDown_Click(3);
    }
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ASSERT_TRUE(before.has_value()) << "the gate's question was never asked";
    EXPECT_EQ(r.sim.heldAnswersSent(), heldWhenChanged + 1) << "the slow answer came after the change";
    const QList<QByteArray> after = r.Requests().mid(requestsWhenChanged);
    EXPECT_EQ(after.count("IN,R,"), 0) << "answered within the time-out, asked once";
    EXPECT_EQ(r.RequestCount("XC,"), 0) << "no erase";
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger keeps its memory";
    ExpectSampleStored(r);
    const QString said = QStringLiteral("The logger was not cleared: the memory image %1 that its download saved "
                                        "cannot be checked against (%2), so nothing was sent to it. Download it "
                                        "again, then clear it.")
                             .arg(QDir::toNativeSeparators(path), c.why);
    ExpectRedLine(r, said);
    EXPECT_EQ(r.SerialCount("<<< " + said + " >>>"), 1);
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5435))) << "never that the removal failed";
}

void RemoveImage(const QString &path)
{
    ASSERT_TRUE(QFile::remove(path));
}

// Truncated and written with a memory's worth of junk.
void WriteJunkOverImage(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(QByteArray(SimInstrument::MemorySize, '\x5A')), SimInstrument::MemorySize);
}

const QString NoSuchFile = QStringLiteral("No such file or directory");
const QString ChangedSince = QStringLiteral("the file was changed since the download");

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateImageFileDuringTheQuestion,
    ::testing::Values(FileDuringTheQuestionCase{"AutomaticRemoved", true, RemoveImage, NoSuchFile},
                      FileDuringTheQuestionCase{"AutomaticJunk", true, WriteJunkOverImage, ChangedSince},
                      FileDuringTheQuestionCase{"ManualRemoved", false, RemoveImage, NoSuchFile},
                      FileDuringTheQuestionCase{"ManualJunk", false, WriteJunkOverImage, ChangedSince}),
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
    QStringList shown; // the progress window's text at the second block request of the proof's and the clear's
                       // reads again (the third is the proof's ask of block 03C1 alone)
    const auto look = [&r, &shown, &c](const QString &name) {
        frmUpload &window = r.w->progressWindow();
        shown << window.labelText();
        ScreenshotTour::Grab(&window, QStringLiteral("read-again-%1-%2").arg(name, QLatin1String(c.name)));
    };
    r.OnRequest("EP,R,03C1", 2, [&look] { look(QStringLiteral("proof")); });
    r.OnRequest("EP,R,03C1", 4, [&look] { look(QStringLiteral("clear")); });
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
                       QStringLiteral("Reading the memory again to check it:\r\nblock 03C2"),
                       QStringLiteral("The memory of VQ35-0001234 is read again, the other way round, to check the "
                                      "first read before its logs are stored."),
                       ReadBackLine},
        ReadAgainTexts{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan),
                       QString::fromUtf8("確認のためメモリをもう一度読み込んでいます:\r\nブロック 03C2"),
                       QString::fromUtf8("ログを保存する前に最初の読み込みを確かめるため、VQ35-0001234 のメモリを逆の"
                                         "順にもう一度読み込みます。"),
                       QString::fromUtf8("ロガーのデータを消去する前に、VQ35-0001234 のメモリをダウンロードした内容と"
                                         "照らし合わせるため、逆の順にもう一度読み込みます。")}),
    [](const auto &info) { return std::string(info.param.name); });

// A clear spends the download it was checked against. Once the logger was cleared, a Clear says so and what
// to do, reads nothing and asks nothing: the memory differs from the download because of that clear. An
// erase whose end was not confirmed (acknowledged late, as the clear failed) is spent the same way, the page
// saying that the logger may be cleared already. A download of it lets it be cleared again.
struct SpentCase {
    const char *name;
    bool confirmed;
    QString said;
};

void PrintTo(const SpentCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClearGateSpent : public ::testing::TestWithParam<SpentCase>
{
};

TEST_P(ClearGateSpent, AClearAfterAClearReadsNothingAndSaysWhy)
{
    const SpentCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    if (!c.confirmed)
        r.sim.injectFault(SimInstrument::Fault::SlowOnce, "XC,W,");
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    ASSERT_EQ(r.RequestCount("XC,W,"), 1);
    ASSERT_EQ(r.InfoTexts().contains(Rig::Text(5434)), c.confirmed) << Dump(r.InfoLines()).toStdString();
    const int blockRequests = r.RequestCount("EP,R,");
    const int boxes = r.prompts.boxes.size();

    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.prompts.boxes.size(), boxes) << "nothing asked";
    EXPECT_EQ(r.RequestCount("EP,R,"), blockRequests) << "nothing read";
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    ExpectRedLine(r, c.said);
    // Not that the memory differs from the download: the clear made it differ.
    EXPECT_TRUE(r.InfoTexts().filter(QStringLiteral("a log was written since")).isEmpty())
        << Dump(r.InfoLines()).toStdString();
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("clear-gate-spent-%1").arg(QLatin1String(c.name)));

    // The logger logs again and is downloaded again: the clear goes through.
    r.sim.setMemory(SampleMemory::SampleImage());
    r.w->downloadPage()->cmdDown[2]->click();
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,W,"), 2);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearGateSpent,
    ::testing::Values(
        SpentCase{"Cleared", true,
                  QStringLiteral("The logger was not cleared: it was cleared already after the last download of "
                                 "VQ35-0001234 on this connection, and no download has read its memory since, so "
                                 "nothing was sent to it. To clear it again, download it first.")},
        SpentCase{"EraseAcknowledgedLate", false,
                  QStringLiteral("The logger was not cleared: a clear was sent to VQ35-0001234 after its last "
                                 "download on this connection, and its end was not confirmed, so the logger may be "
                                 "cleared already; nothing was sent to it now. Download it to see what it holds, "
                                 "then clear it again.")}),
    [](const auto &info) { return std::string(info.param.name); });

// A Cancel pressed once the check read has ended, while the serial number is asked right before the erase,
// stops the clear: the erase never goes out.
TEST(ClearGateReadBack, ACancelAfterTheCheckSendsNoErase)
{
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    const QByteArray memory = r.sim.memory();
    r.OnRequest("IN,R,", 1, [&r] { r.w->progressWindow().cmdUpload->click(); });
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);

    // The download's two reads and its pass, which asks 0000 alone, then the check read.
    EXPECT_EQ(r.RequestCount("EP,R,0000"), 4) << "the check read ran to its end";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory);
    ExpectRedLine(r, CancelledLine);
}

namespace
{
struct UntoldCase {
    const char *name;
    char fill;       // every block the read asked holds this byte
    char elsewhere;  // the bytes of a block it did not ask
    ClearGate::Outcome outcome;
    const char *said;
};

void PrintTo(const UntoldCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClearGateUntold : public ::testing::TestWithParam<UntoldCase>
{
};
} // namespace

// A memory whose read tells no block from a copy is never erased: erased throughout there is nothing to clear, and
// a memory of other bytes alike throughout is refused. Only the blocks the read asked count.
TEST_P(ClearGateUntold, SendsNothing)
{
    const UntoldCase &c = GetParam();
    QByteArray image(MemoryDump::ImageSize, c.fill);
    image.replace(5 * MemoryDump::BlockSize, MemoryDump::BlockSize, QByteArray(MemoryDump::BlockSize, c.elsewhere));
    ClearGate::MemoryRead read;
    read.serialNo = QStringLiteral("3500-0042");
    read.blocks = {0, 1, 0x180, 0x181};
    read.untold = true;
    const ClearGate::Result result = ClearGate::NothingTold(read, image);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.said, QString::fromUtf8(c.said));
}

INSTANTIATE_TEST_SUITE_P(
    Memories, ClearGateUntold,
    ::testing::Values(
        UntoldCase{"ErasedThroughout", char(0xFF), char(0xFF), ClearGate::Outcome::NothingToClear,
                   "The logger of 3500-0042 read erased when it was downloaded: there was nothing in it to clear, and it "
                   "was not cleared."},
        UntoldCase{"ErasedWhereItWasRead", char(0xFF), 'Q', ClearGate::Outcome::NothingToClear,
                   "The logger of 3500-0042 read erased when it was downloaded: there was nothing in it to clear, and it "
                   "was not cleared."},
        UntoldCase{"OtherBytesAlikeThroughout", 'Z', 'Z', ClearGate::Outcome::Refused,
                   "The logger of 3500-0042 was not cleared: every block read from its memory holds the same bytes, so "
                   "nothing can tell a log a fault hid there from a copy of its neighbour. Check the cable and the "
                   "adapter, then download it again."}),
    [](const ::testing::TestParamInfo<UntoldCase> &info) { return std::string(info.param.name); });
