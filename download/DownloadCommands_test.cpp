// The Download page's commands against the simulated instrument, end to end: what the information
// log, the serial log, the database, the image file and the instrument show afterwards.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "link/frmUpload.h"
#include "link/uclTnif.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/Lamp.h"
#include "settings/OptionPage.h"
#include "records/ImageAreas.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

std::vector<bool> Enabled(const DownloadPage *page)
{
    std::vector<bool> states;
    for (const QPushButton *b : page->cmdDown)
        states.push_back(b->isEnabled());
    return states;
}

class DownloadCommands : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
        r.sim.clearLog();
    }
    void Click(int index) { r.w->downloadPage()->cmdDown[index]->click(); }
    DownloadPage *Page() { return r.w->downloadPage(); }

    Rig r;
};

TEST_F(DownloadCommands, ConnectionEnablesTheCommandsButDataClear)
{
    EXPECT_EQ(Enabled(Page()), (std::vector<bool>{true, true, true, false, true, false}));
    EXPECT_FALSE(r.w->optionPage()->cmdOption[0]->isEnabled()) << "Update: the instrument not read yet";
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(r.w->optionPage()->cmdOption[i]->isEnabled()) << i;
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text, "VQ-3500 ...Connection Successful.");
    EXPECT_EQ(r.InfoLines().last().colour, QColor(0, 0, 255));
    EXPECT_EQ(Page()->shpStatus[1]->BackColor(), QColor(0, 255, 0));
}

TEST_F(DownloadCommands, AllDownloadReadsDownloadsStoresAndEnablesEveryButton)
{
    Click(0);

    ExpectInfoInOrder(r, {{5414, Green},
                          {5415, Green},
                          {5465, Green},
                          {5467, Green},
                          {5468, Green},
                          {5469, Green},
                          {5457, Green},
                          {5458, Green},
                          {5459, Green}});
    ExpectNoLineIn(r, Red);
    ExpectSerialInOrder(
        r, {"--- All download sequence start. Date =", "---Instrument Download Start Sequence---",
            "---Instrument Download Finished---", "---Interval Trend Download Start Sequence---",
            "Snap Shot start ", "Snap Shot finished[Time =", "---Power Events Download Start",
            "---Power Events Download Finished---", "--- All download sequence Finished."});
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished."), 1);
    ExpectSampleStored(r);
    ExpectLogAreasCopied(r, r.sim.memory());
    EXPECT_EQ(Count(r, "Select Count(*) As N From cLatestHist Where SerialNo = ?", {r.sim.serialNo}), 1);

    // The instrument was read first and its serial number once more after the memory.
    const QList<QByteArray> requests = r.Requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first(), "VP,R,");
    EXPECT_GT(r.RequestCount("EP,R,"), 0);
    EXPECT_EQ(requests.last(), "IN,R,");
    EXPECT_EQ(r.RequestCount("XC,"), 0);

    EXPECT_EQ(Enabled(Page()), std::vector<bool>(6, true));
    EXPECT_TRUE(r.w->cmdInst(4)->isEnabled());
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_TRUE(r.w->TreeDirty());
    EXPECT_FALSE(r.w->progressWindow().IsLoaded());
    EXPECT_EQ(r.w->ConnectedInstrument().CommFlags(), -1);
    EXPECT_EQ(Page()->lblStatus[5]->text(), r.sim.serialNo);
}

TEST_F(DownloadCommands, InstrumentsThenLogDataThenClearThenPowerOff)
{
    Click(1);
    ExpectInfoInOrder(r, {{5414, Green}, {5415, Green}});
    EXPECT_EQ(r.RequestCount("EP,R,"), 0);
    EXPECT_TRUE(Page()->cmdDown[3]->isEnabled()) << "a good read makes Data Clear available";

    // The identity is asked right before the memory (what its logs are stored under), and the serial
    // number again after it.
    r.sim.clearLog();
    Click(2);
    ExpectSampleStored(r);
    const QList<QByteArray> requests = r.Requests();
    ASSERT_GE(requests.size(), 5);
    EXPECT_EQ(requests.mid(0, 4), (QList<QByteArray>{"VP,R,", "XZ,R,", "XS,R,****", "IN,R,"}));
    EXPECT_TRUE(requests[4].startsWith("EP,R,"));
    EXPECT_EQ(r.RequestCount("VP,R,"), 1);
    EXPECT_EQ(requests.last(), "IN,R,");
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_EQ(Enabled(Page()), std::vector<bool>(6, true)) << "log data gives back what it kept";

    r.prompts.boxAnswers << QMessageBox::Yes;
    Click(3);
    ASSERT_EQ(r.prompts.boxes.size(), 1);
    EXPECT_EQ(r.prompts.boxes[0].title, "Logger Data Clear");
    ExpectInfoInOrder(r, {{5433, Green}, {5434, Green}});
    EXPECT_EQ(r.RequestCount("XC,W,"), 1);
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));

    r.prompts.boxAnswers << QMessageBox::Yes;
    Click(4);
    EXPECT_EQ(r.Requests().last(), "RO,W,");
    EXPECT_FALSE(r.sim.powered());
    // The reset after the power off: log emptied, Connect lamp grey, buttons wait for a connection.
    EXPECT_TRUE(r.InfoLines().isEmpty()) << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(Page()->shpStatus[1]->BackColor(), QColor(160, 160, 160));
    EXPECT_EQ(Enabled(Page()), std::vector<bool>(6, false));
    EXPECT_TRUE(r.w->cmdInst(5)->isEnabled());
    EXPECT_EQ(r.w->ConnectedInstrument().CommFlags(), 0);
    EXPECT_TRUE(QFile::exists(QDir(r.dir.path()).filePath("VQ3500.ini")));
}

// A log data download that no instrument read preceded: the instrument connected in place of one read
// earlier must not lend its predecessor's identity to the power events.
TEST_F(DownloadCommands, PowerEventsOfALogDataDownloadBelongToTheConnectedInstrument)
{
    clsInstrument &previous = r.w->ConnectedInstrument();
    previous.setUserID("EARLIER-USER");
    previous.setStationID("EARLIER-STATION");
    previous.setSerialNo("EARLIER-SERIAL");
    previous.setCommFlags(-1);

    Click(2);
    ExpectSampleStored(r);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where SerialNo = ?", {"EARLIER-SERIAL"}), 0);
    // The identity read before the memory; the serial number once more after the read, after the read again
    // the other way round and after each block asked alone, which prove it before anything is stored.
    const QList<QByteArray> expected = QList<QByteArray>{"VP,R,", "XZ,R,", "XS,R,****", "IN,R,"} +
                                       SampleBlockRequests + QList<QByteArray>{"IN,R,"} +
                                       SampleBlockRequestsReversed + QList<QByteArray>{"IN,R,"} +
                                       SampleAloneRequests();
    EXPECT_EQ(r.Requests(), expected);
}

TEST_F(DownloadCommands, ImportingTheSameImageTwiceStoresNothingNew)
{
    Click(0);
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r));
    r.w->sequences().cmdInportDat_Click();
    ExpectSampleStored(r);
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(5469)), 2);
}

TEST_F(DownloadCommands, AnEmptyMemoryGivesNoDataLines)
{
    r.sim.setMemory(SampleMemory::EmptyLogger());
    Click(2);
    ExpectInfoInOrder(r, {{5467, Green}, {5471, Rose}, {5457, Green}, {5461, Rose}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5468)));
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5458)));
}

// A memory of erased bytes only (a logger just cleared): no block holds other bytes to ask the others after, so
// nothing can tell a copy there; the reads' agreement is all there is, and it says "No Data" as an empty logger.
TEST_F(DownloadCommands, AMemoryOfErasedBytesOnlyRestsOnTheReads)
{
    r.sim.setMemory(QByteArray(SimInstrument::MemorySize, char(0xFF)));
    Click(2);
    EXPECT_EQ(r.SerialCount(QStringLiteral("were not asked alone: the reads hold no block of other bytes to ask "
                                           "them after")),
              1);
    EXPECT_EQ(r.SerialCount(QStringLiteral("were asked alone")), 0);
    ExpectInfoInOrder(r, {{5467, Green}, {5471, Rose}, {5457, Green}, {5461, Rose}});
    ExpectNoLineIn(r, Red);
}

TEST_F(DownloadCommands, ABlockThatTimesOutOnceIsDownloadedAgain)
{
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 1);
    Click(2);
    EXPECT_EQ(r.SerialCount("= timeout ="), 1);
    // The whole download repeated, then read once more to prove it: the line was out of step after the
    // time-out. The pass after the reads asks 0000 alone once more.
    EXPECT_EQ(r.RequestCount("EP,R,0000"), 4) << "the whole download is repeated and proven";
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5466)));
    ExpectNoLineIn(r, Red);
    ExpectSampleStored(r);
}

TEST_F(DownloadCommands, ABlockThatTimesOutTwiceFailsOnceWithoutMore)
{
    r.sim.injectFault(SimInstrument::Fault::WithheldBlock, "EP,R,", 2);
    Click(0);
    EXPECT_EQ(r.SerialCount("= timeout ="), 2);
    EXPECT_EQ(r.InfoTexts().count(Rig::Text(5466)), 1);
    ExpectInfoInOrder(r, {{5466, Red}, {5467, Green}});
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished."), 0);
    EXPECT_FALSE(Page()->cmdDown[3]->isEnabled()) << "a failed All Download gives back what it kept";
}

// A page that does not decode: the snap shots before it are stored, the failure is shown in red and
// the All Download does not count as a success.
TEST_F(DownloadCommands, AFailedImportIsShownAsAFailure)
{
    QByteArray memory = SampleImage();
    LogImageBuilder::SnapShot bad;
    bad.spe = 0xFFFF;
    LogImageBuilder damaged;
    damaged.PutBytes(0, memory);
    damaged.PutSnapShot(SampleSnapShots, bad);
    r.sim.setMemory(damaged.Bytes());

    Click(0);
    ExpectInfoInOrder(r, {{5468, Green}, {5470, Red}, {5457, Green}, {5459, Green}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5469)));
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), SampleSnapShots);
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished."), 0);
    EXPECT_FALSE(Page()->cmdDown[3]->isEnabled());
}

TEST_F(DownloadCommands, ACancelledAllDownloadEndsOnceAndGivesTheButtonsBack)
{
    const std::vector<bool> before = Enabled(Page());
    r.OnRequest("EP,R,", 3, [this] { r.w->progressWindow().cmdUpload->click(); });
    Click(0);
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished."), 1);
    EXPECT_EQ(r.SerialCount("= User Cancel ="), 1);
    EXPECT_EQ(Enabled(Page()), before);
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5466))) << "a cancel is no failure of the download";
    // The serial number is read after the cancel, and what arrived is still imported.
    EXPECT_EQ(r.Requests().last(), "IN,R,");
    ExpectInfoInOrder(r, {{5467, Green}, {5457, Green}});
}

TEST_F(DownloadCommands, ACancelledInstrumentReadSkipsTheLogData)
{
    r.OnRequest("XS,R,0005", 1, [this] { r.w->progressWindow().cmdUpload->click(); });
    Click(0);
    ExpectInfoInOrder(r, {{5414, Green}, {5462, Red}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5415)));
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5416)));
    EXPECT_EQ(r.RequestCount("EP,R,"), 0);
    EXPECT_EQ(r.SerialCount("---Process to Canceled---"), 1);
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished."), 1);
}

// An instrument read that fails on replies that did arrive is a failure, not a success.
TEST_F(DownloadCommands, AFailedInstrumentReadIsShownInRed)
{
    r.sim.injectFault(SimInstrument::Fault::WrongEcho, "AP,R,", 4);
    Click(1);
    ExpectInfoInOrder(r, {{5414, Green}, {5416, Red}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5415)));
    ExpectSerialInOrder(r, {"---Instrument Download Fail Line---", "---Instrument Download Failed---"});
    EXPECT_FALSE(Page()->cmdDown[3]->isEnabled());
}

TEST_F(DownloadCommands, AnInstrumentClockADayOffIsReportedAfterEveryCommand)
{
    struct Case {
        qint64 offsetSeconds;
        bool warned;
    };
    for (const Case c : {Case{2 * 86400, true}, Case{-2 * 86400, true}, Case{3600, false}}) {
        r.sim.clockOffsetSeconds = c.offsetSeconds;
        Click(1);
        ASSERT_FALSE(r.InfoLines().isEmpty());
        EXPECT_EQ(r.InfoLines().last().text == Rig::Text(5591), c.warned) << c.offsetSeconds;
        // The log data download reads no clock but warns after the last read all the same.
        Click(2);
        EXPECT_EQ(r.InfoLines().last().text == Rig::Text(5591), c.warned) << c.offsetSeconds;
        if (c.warned) {
            EXPECT_EQ(r.InfoLines().last().colour, Red);
        }
    }
}

// A store that cannot take the logs (moved away while the program runs): the Download page says why,
// and the logger clear asks with the news that the last download was not stored.
TEST_F(DownloadCommands, AStoreThatCannotTakeTheLogsIsNamedAndTheClearQuestionSaysSo)
{
    Click(1);
    const QString store = Globals::DatabasePath;
    ASSERT_TRUE(QFile::rename(store, store + ".moved"));
    Click(2);
    const QList<InfoLine> lines = r.InfoLines();
    const auto reasonOf = [&lines](const QString &start) {
        for (const InfoLine &line : lines)
            if (line.text.startsWith(start))
                return line;
        return InfoLine{};
    };
    const InfoLine shots = reasonOf(QStringLiteral("3 of the 3 logs read were not stored: "));
    EXPECT_TRUE(shots.text.contains(store)) << Dump(lines).toStdString();
    EXPECT_EQ(shots.colour, Red);
    // The four power events are one log, as the user sees them; the store's reason is said once.
    const InfoLine power = reasonOf(QStringLiteral("1 of the 1 logs read were not stored: "));
    EXPECT_EQ(power.text, "1 of the 1 logs read were not stored: see the store's reason on this page.")
        << Dump(lines).toStdString();
    EXPECT_EQ(power.colour, Red);
    ExpectInfoInOrder(r, {{5467, Green}, {5470, Red}, {5457, Green}, {5460, Red}});

    r.sim.clearLog();
    r.prompts.boxAnswers << QMessageBox::No;
    Click(3);
    ASSERT_EQ(r.prompts.boxes.size(), 1);
    EXPECT_EQ(r.prompts.boxes[0].title, "Logger Data Clear");
    EXPECT_EQ(r.prompts.boxes[0].text, "The last download was not stored: the logger holds the only copy of its "
                                       "logs.\r\nVQ-3500 Data clear\r\nReady?");
    EXPECT_EQ(r.RequestCount("XC,"), 0);

    // Stored again: the question is the usual one.
    ASSERT_TRUE(QFile::rename(store + ".moved", store));
    Click(2);
    ExpectSampleStored(r);
    r.prompts.boxAnswers << QMessageBox::No;
    Click(3);
    ASSERT_EQ(r.prompts.boxes.size(), 2);
    EXPECT_EQ(r.prompts.boxes[1].text, "VQ-3500 Data clear\r\nReady?");
}

// Each command that asks first, asked where its question is the last step before the instrument is
// written: the clear after a download that read the memory whole and proved it (its logs not stored, the
// store moved away), the power off after Instrument Information.
TEST_F(DownloadCommands, ANoToAConfirmationChangesNothing)
{
    for (int index : {3, 4}) {
        Click(1);
        if (index == 3) {
            ASSERT_NO_FATAL_FAILURE(DownloadLogDataNotStored(r));
        }
        const std::vector<bool> before = Enabled(Page());
        const int lines = r.InfoLines().size();
        const qsizetype asked = r.prompts.boxes.size();
        r.sim.clearLog();
        r.prompts.boxAnswers << QMessageBox::No;
        Click(index);
        EXPECT_EQ(r.prompts.boxes.size(), asked + 1) << index;
        EXPECT_TRUE(r.Requests().isEmpty()) << index;
        EXPECT_EQ(Enabled(Page()), before) << index;
        EXPECT_EQ(r.InfoLines().size(), lines) << index;
        EXPECT_TRUE(r.sim.powered());
    }
}

// Instrument Information alone reads no memory: a clear has nothing to check the logger against, and is
// refused in red before any question, nothing sent.
TEST_F(DownloadCommands, AClearAfterInstrumentInformationAloneIsRefusedWithoutAQuestion)
{
    Click(1);
    r.sim.clearLog();
    Click(3);
    EXPECT_TRUE(r.prompts.boxes.isEmpty());
    EXPECT_TRUE(r.Requests().isEmpty());
    ASSERT_FALSE(r.InfoLines().isEmpty());
    EXPECT_EQ(r.InfoLines().last().text,
              "The logger was not cleared: no download on this connection read the memory of VQ35-0001234 whole, "
              "so there is nothing to check it against before the clear, and nothing was sent to it. Download it, "
              "then clear it.");
    EXPECT_EQ(r.InfoLines().last().colour, Red);
    EXPECT_TRUE(Page()->cmdDown[3]->isEnabled()) << "the clear stays offered: a download makes it possible";
}

TEST_F(DownloadCommands, AFailedLoggerClearIsShownInRed)
{
    Click(0); // the memory read, which the clear checks the logger against
    // The instrument answers, but never as asked: the completion poll fails.
    r.sim.injectFault(SimInstrument::Fault::WrongEcho, "XC,C,", 4);
    r.prompts.boxAnswers << QMessageBox::Yes;
    Click(3);
    ExpectInfoInOrder(r, {{5433, Green}, {5435, Red}});
    EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(5434)));
    EXPECT_EQ(r.SerialCount("--- Data Remove Failed--- VQ-3500 No response."), 1);
}

class DisconnectedCommands : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(r.started); }
    Rig r;
};

// With no instrument the commands say so in red; nothing is sent.
TEST_F(DisconnectedCommands, EachCommandReportsNoResponse)
{
    struct Case {
        int index;
        QList<int> lines;
        QString serial;
    };
    const QList<Case> cases{{0, {5417}, "----Instrument Download Failed--- VQ-3500 No response."},
                            {1, {5417}, "----Instrument Download Failed--- VQ-3500 No response."},
                            {2, {5422}, "---Interval Trend Download Failed. VQ-3500 No response---"},
                            {3, {5436}, "--- Data Remove Failed--- VQ-3500 No response."},
                            {4, {5409}, QString()}};
    for (const Case &c : cases) {
        r.w->downloadPage()->cmdDown[c.index]->setEnabled(true);
        r.prompts.boxAnswers << QMessageBox::Yes;
        r.w->downloadPage()->rtbLog->clear();
        // Rows may expect the same serial line: each row must add its own.
        const int serialBefore = c.serial.isEmpty() ? 0 : r.SerialCount(c.serial);
        r.w->downloadPage()->cmdDown[c.index]->click();
        const QList<InfoLine> lines = r.InfoLines();
        ASSERT_EQ(lines.size(), c.lines.size()) << c.index << "\n" << Dump(lines).toStdString();
        EXPECT_EQ(lines[0].text, Rig::Text(c.lines[0])) << c.index;
        EXPECT_EQ(lines[0].colour, Red) << c.index;
        if (!c.serial.isEmpty()) {
            EXPECT_EQ(r.SerialCount(c.serial), serialBefore + 1) << c.index;
        }
        EXPECT_TRUE(r.w->downloadPage()->cmdDown[c.index]->isEnabled()) << c.index;
    }
    EXPECT_TRUE(r.Requests().isEmpty());
}

} // namespace
