// The settings pages in the main window against the simulated instrument: what was read shows on
// the pages, the user's changes reach the instrument as exactly the frames they call for, and the
// station list travels through its file.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "grid/Grid.h"
#include "download/DownloadPage.h"
#include "settings/CalHistoryPage.h"
#include "settings/InstrumentsPage.h"
#include "settings/OptionPage.h"
#include "testsupport/SettingsTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// Each test starts from a connected Rig whose instruments were read once, with the Option page
// open. The simulator's log is cleared last, so Writes() sees only what the test itself caused.
class SettingsPages : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
        r.w->downloadPage()->cmdDown[1]->click(); // Instruments
        r.w->cmdInst_Click(4);                    // the Option page
        r.sim.clearLog();
    }
    OptionPage *Page() { return r.w->optionPage(); }
    // Keeps only the frames containing ",W,", the frames that change the instrument.
    QList<QByteArray> Writes() const
    {
        QList<QByteArray> writes;
        for (const QByteArray &q : r.Requests()) {
            if (q.contains(",W,"))
                writes << q;
        }
        return writes;
    }
    // Queues Yes, then Ok, for the two boxes in the order the Update button shows them, then
    // clicks it. A missing answer would leave a box to the prompts' default.
    void Update()
    {
        r.prompts.boxAnswers << QMessageBox::Yes;
        r.prompts.boxAnswers << QMessageBox::Ok;
        Page()->cmdOption[0]->click();
    }

    Rig r;
};

TEST_F(SettingsPages, ThePagesShowWhatWasRead)
{
    const InstrumentsPage *inst = r.w->instrumentsPage();
    EXPECT_EQ(inst->lblInstValue[0]->text(), "VQ35-0001234");
    EXPECT_EQ(inst->lblInstValue[3]->text(), "1207");
    // Filled before the latest calibration is read, as the read's order has it.
    EXPECT_EQ(inst->vfgInstCal->TextMatrix(1, 2), "-----");
    EXPECT_EQ(Page()->txtOption[0]->text(), "VQ35-0001234");
    EXPECT_EQ(Page()->txtOption[2]->text(), "OPERATOR-1");
    EXPECT_EQ(Page()->cmbStation->itemText(3).trimmed(), "STATION 003");
    EXPECT_FALSE(Page()->cmdOption[0]->isEnabled()) << "read, but nothing to send yet";
    EXPECT_TRUE(Page()->InstrumentClockKnown());

    r.w->cmdInst_Click(3); // the Calibration History page, from the row the read stored
    const Grid &history = *r.w->calHistoryPage()->vfgHistory;
    // The read stored one calibration row, which shows at row 1.
    ASSERT_EQ(history.Rows(), 2);
    EXPECT_EQ(history.TextMatrix(1, 0), "VQ35-0001234");
    EXPECT_EQ(history.TextMatrix(1, 6), "20.5");
}

TEST_F(SettingsPages, AnUpdateSendsExactlyWhatTheUserChangedAndTheInstrumentKeepsIt)
{
    Page()->txtOption[2]->selectAll();
    QTest::keyClicks(Page()->txtOption[2], "new-op");
    r.prompts.dialogSteps << [](QDialog &dialog) {
        auto &d = dynamic_cast<frmFsDialog &>(dialog);
        d.Activate();
        d.StartEdit(5);
        d.txtStationEdit->setText("GATE 6");
        d.EndEdit(true);
        d.cmdOK_Click();
        return d.result();
    };
    Page()->cmdOptionDisp_Click(5);
    Update();

    // Only the user ID and station 5 changed, so exactly those two frames go out, then DW. The
    // lower-case entry arrives upper-cased and padded to 16 characters.
    EXPECT_EQ(Writes(), (QList<QByteArray>{"XZ,W,NEW-OP          ", "XS,W,0005,GATE 6          ", "DW,W,"}));
    EXPECT_EQ(r.sim.userId, "NEW-OP");
    EXPECT_EQ(r.sim.stations[5], "GATE 6");
    EXPECT_EQ(r.sim.stationId, "STATION-MAIN") << "the station was not touched";
    ExpectInfoInOrder(r, {{5428, Green}, {5429, Green}});
    // Two boxes, answered Yes and Ok. The second is the completion message.
    ASSERT_EQ(r.prompts.boxes.size(), 2);
    EXPECT_EQ(r.prompts.boxes[1].text, "Upload Complete.");

    // Read again: the instrument holds the new settings.
    r.w->downloadPage()->cmdDown[1]->click();
    EXPECT_EQ(r.w->ConnectedInstrument().UserID(), "NEW-OP");
    EXPECT_EQ(r.w->ConnectedInstrument().StationList(5).trimmed(), "GATE 6");
    // After the new read, status label 7 shows the user ID the instrument returned.
    EXPECT_EQ(r.w->downloadPage()->lblStatus[7]->text(), "NEW-OP");
}

TEST_F(SettingsPages, DateTimeSetPutsThePcClockIntoTheInstrument)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(14, 7, 9));
    // Injected time, so the frame can be compared exactly.
    Page()->Now = [at] { return at; };
    r.prompts.boxAnswers << QMessageBox::Yes;
    Page()->cmdOption[1]->click();
    EXPECT_EQ(Writes(), QList<QByteArray>{"HC,W,260305140709"});
    EXPECT_EQ(r.w->ConnectedInstrument().SysDateOffset().value(), 0.0);
    // Both sides are measured as distances from the current time. The simulator's clock must
    // therefore lie within 2 s of the injected time, however long the test has run since it was
    // set.
    EXPECT_LE(
        qAbs(r.sim.clock().secsTo(QDateTime::currentDateTime()) - at.secsTo(QDateTime::currentDateTime())),
        2);
}

TEST_F(SettingsPages, TheStationListTravelsThroughItsFile)
{
    ScriptedPrompts &prompts = r.prompts;
    const QString file = QDir(r.dir.path()).filePath("Station.csv");
    prompts.saveAnswers << UserPrompts::FileChoice{file, 2};
    prompts.dialogSteps << [](QDialog &dialog) {
        auto &d = dynamic_cast<frmFsDialog &>(dialog);
        d.Activate();
        d.cmdStationExport_Click();
        // Cancel closes the dialog after the export, so the export leaves nothing to send.
        d.cmdCancel_Click();
        return d.result();
    };
    Page()->cmdOptionDisp_Click(5);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // Row 1 holds station 0, with its name padded.
    ASSERT_TRUE(bytes.startsWith("1,STATION 000   ")) << bytes.left(40).toStdString();

    // Edited outside the program, then imported: only the imported rows are sent.
    QFile edited(file);
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only two rows, ending in CRLF. Every other station is absent from the file.
    edited.write("1,NORTH\r\n2,SOUTH\r\n");
    edited.close();
    prompts.openAnswers << UserPrompts::FileChoice{file, 2};
    prompts.dialogSteps << [](QDialog &dialog) {
        auto &d = dynamic_cast<frmFsDialog &>(dialog);
        d.Activate();
        d.cmdStationImport_Click();
        d.cmdOK_Click();
        return d.result();
    };
    Page()->cmdOptionDisp_Click(5);
    // Combo item 1 is station 1, which now holds the imported name with no padding.
    EXPECT_EQ(Page()->cmbStation->itemText(1), "SOUTH");
    // Assignment replaces whatever answers are still queued, where the Update helper appends. Only
    // the first box gets an answer here.
    prompts.boxAnswers = {QMessageBox::Yes};
    Page()->cmdOption[0]->click();
    // Only the two rows in the file are sent: row 1 becomes station 0000 and row 2 becomes 0001,
    // then DW stores them.
    EXPECT_EQ(Writes(),
              (QList<QByteArray>{"XS,W,0000,NORTH           ", "XS,W,0001,SOUTH           ", "DW,W,"}));
    EXPECT_EQ(r.sim.stations[1], "SOUTH");
    // A station missing from the imported file keeps its old name on the instrument.
    EXPECT_EQ(r.sim.stations[2], "STATION 002");
}

} // namespace

namespace
{

TEST_F(SettingsPages, GetAndSaveReadsAndAppendsTheSettingsRecordLine)
{
    // The suffix gives the record file its name, SettingRecord_A.csv, in the work folder.
    Globals::Settings.FactoryRecordSuffix = QStringLiteral("_A");
    QPushButton *getAndSave = r.w->downloadPage()->cmdDown[5];
    // Enabled by hand before each click, so both clicks reach the handler whatever state the
    // previous click left the button in.
    getAndSave->setEnabled(true);
    getAndSave->click();
    getAndSave->setEnabled(true);
    getAndSave->click();
    QFile f(QDir(r.dir.path()).filePath("SettingRecord_A.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting on '\n' leaves an empty element after the final newline. So the header plus two
    // reads gives 4 elements.
    ASSERT_EQ(lines.size(), 4) << "the header and one line per read";
    EXPECT_TRUE(lines[1].startsWith("VQ35-0001234,STATION-MAIN,OPERATOR-1,1207,A5C3,"));
    EXPECT_TRUE(r.w->downloadPage()->cmdDown[3]->isEnabled()) << "a good read enables every button";
}

} // namespace
