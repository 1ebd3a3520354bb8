/*
 * Tests the detail settings dialog end to end through its public handlers. A fixture fills a
 * record, opens the dialog on it, and lets scripted prompts answer the message boxes, file dialogs
 * and beeps while recording each. Each test types names key by key or sets the editor's text, then
 * presses OK, Cancel, Export or Import. It then reads the grid's texts and cell colours and the
 * record's names and change flags, where a raised flag reads -1 and a clear one 0.
 */
#include "settings/frmFsDialog.h"

#include "core/Messages.h"
#include "grid/Grid.h"
#include "testsupport/SettingsTestSupport.h"
#include "settings/StationListFile.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The file dialog's answer: the path, with the comma separated type.
UserPrompts::FileChoice Chosen(const QString &path)
{
    return {path, 2};
}

// Own copies of the dialog's Marked and Passed colours, so the tests also pin those values down.
const QColor MarkedRed{255, 0, 0};
const QColor White{255, 255, 255};

class DetailSettings : public ::testing::Test
{
  protected:
    // Members are built before this body runs, so the dialog exists but is empty until Activate
    // copies the record in; setInstrument has to come first.
    DetailSettings()
    {
        // All 256 entries get a name although the dialog shows 128, so a test can check that
        // entries past 128 stay as they were.
        for (int i = 0; i < 256; ++i)
            record.setStationList(i, QStringLiteral("ST%1").arg(i + 1));
        // ST3 is entry 2, so row 2 holds the current station.
        record.setStationID("ST3");
        record.setFlowLevel(7);
        record.ClearChangeFlags();
        // The flow level flag starts at 0, so OK's raising it to -1 can be told apart from Cancel
        // leaving it.
        record.setChange_FlowLevel(0);
        dialog.setInstrument(&record);
        dialog.Activate();
    }

    // Types into name row `row` through the editor and ends the edit with Enter.
    void Type(int row, const QString &keys, bool clearFirst = true)
    {
        dialog.StartEdit(row);
        if (clearFirst)
            dialog.txtStationEdit->clear();
        // Key clicks go through the editor's key handling, which can refuse a character and beep;
        // tests that need a refused character in a name set the text directly instead.
        QTest::keyClicks(dialog.txtStationEdit, keys);
        QTest::keyClick(dialog.txtStationEdit, Qt::Key_Return);
    }
    QString Path(const char *name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    void WriteFile(const char *name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList StationFlags() const
    {
        QStringList raised;
        // Every one of the 256 entries is scanned, so a flag raised past row 128 would show up
        // too.
        for (int i = 0; i < 256; ++i) {
            if (record.Change_StationList(i) != 0)
                raised << QString::number(i);
        }
        return raised;
    }
    // The text of the box shown when a name breaks the rule: catalogue message 8056 with message
    // 8038 put into it.
    QString Improper() const { return modMain::LoadMessage(8056, modMain::LoadMessage(8038)); }

    SettingsTest::PinnedLocale locale;
    QTemporaryDir dir;
    clsInstrument record;
    ScriptedPrompts prompts;
    // Declared after `prompts` because the dialog keeps a reference to it; in reverse order of
    // destruction the dialog goes first.
    frmFsDialog dialog{prompts};
};

TEST_F(DetailSettings, OpensWithTheRecordsNamesUnmarked)
{
    EXPECT_EQ(dialog.windowTitle(), "VQ-3500 Detail Settings");
    ASSERT_EQ(dialog.vfgStation->Rows(), 128);
    EXPECT_EQ(dialog.vfgStation->TextMatrix(0, 0), "1");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(127, 0), "128");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(127, 1), "ST128");
    // An invalid colour means no colour was ever set. A cell gets White only once the name rule
    // has been checked on it.
    EXPECT_FALSE(dialog.vfgStation->CellBackColorAt(0, 1).isValid());
}

// OK writes the flow level back and raises its flag even though the value did not change.
TEST_F(DetailSettings, OkWithoutEditsRaisesNoStationFlagAndWritesTheFlowLevelBack)
{
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(StationFlags().isEmpty());
    EXPECT_EQ(record.Change_FlowLevel(), -1);
    EXPECT_EQ(record.FlowLevel(), 7);
}

TEST_F(DetailSettings, TypedNamesFollowTheNameKeysAndOnlyRealChangesAreCopied)
{
    Type(0, "north_gate/1"); // lower case stays
    Type(1, "ST2");          // typed back to its old text
    Type(4, "ab,.*#c");      // comma, full stop, asterisk and number sign refused
    Type(5, "ABCDEFGHIJKLMNOPQ");
    // Four beeps for the refused comma, full stop, asterisk and number sign in row 4, one for the
    // 17th character "Q" in row 5.
    EXPECT_EQ(prompts.beeps, 4 + 1);
    EXPECT_EQ(dialog.vfgStation->TextMatrix(0, 1), "north_gate/1");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(4, 1), "abc");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(5, 1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(dialog.vfgStation->CellBackColorAt(0, 1), White);

    // Backspace passes at 16 characters.
    dialog.StartEdit(5);
    QTest::keyClick(dialog.txtStationEdit, Qt::Key_End);
    QTest::keyClick(dialog.txtStationEdit, Qt::Key_Backspace);
    QTest::keyClick(dialog.txtStationEdit, Qt::Key_Return);
    EXPECT_EQ(dialog.vfgStation->TextMatrix(5, 1), "ABCDEFGHIJKLMNO");

    dialog.cmdOK_Click();
    // Row 1 was typed back to "ST2", equal to the record's name, so it raises no flag.
    EXPECT_EQ(StationFlags(), (QStringList{"0", "4", "5"}));
    EXPECT_EQ(record.StationList(0), "north_gate/1");
    EXPECT_EQ(record.StationList(200), "ST201") << "stations past 128 stay as they are";
}

TEST_F(DetailSettings, RenamingTheCurrentStationRenamesTheStationId)
{
    // Row 2 held "ST3", the station ID, so the new name carries over to the ID.
    Type(2, "MAIN SHAFT");
    Type(7, "OTHER");
    dialog.cmdOK_Click();
    EXPECT_EQ(record.StationID(), "MAIN SHAFT");
    EXPECT_EQ(record.Change_StationID(), -1);
}

TEST_F(DetailSettings, AnotherRenameLeavesTheStationIdAlone)
{
    Type(7, "OTHER");
    dialog.cmdOK_Click();
    EXPECT_EQ(record.StationID(), "ST3");
    EXPECT_EQ(record.Change_StationID(), 0);
}

TEST_F(DetailSettings, CancelLeavesTheRecordAsItWas)
{
    // Both a typed edit and an import come before Cancel; neither may reach the record.
    Type(0, "CHANGED");
    WriteFile("in.csv", "1,X\r\n2,Y\r\n");
    prompts.openAnswers << Chosen(Path("in.csv"));
    dialog.cmdStationImport_Click();
    dialog.cmdCancel_Click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(StationFlags().isEmpty());
    EXPECT_EQ(record.StationList(0), "ST1");
    // Still 0: only OK raises the flow level flag.
    EXPECT_EQ(record.Change_FlowLevel(), 0);
}

TEST_F(DetailSettings, ImportFillsRowsInLineOrderMarksEveryRowAndFlagsTheFilledOnes)
{
    // The full stop breaks the rule. A new dialog is needed below because the fixture's dialog
    // already copied the record before this name was set.
    record.setStationList(20, "HELD.NAME"); // breaks the rule; untouched by the file
    // Cleared again so that any flag seen later comes from OK.
    record.ClearChangeFlags();
    frmFsDialog fresh(prompts);
    fresh.setInstrument(&record);
    fresh.Activate();

    // The first field is not used as a row number: lines fill rows 0, 1 and 2 in order, giving
    // ALPHA, ST2 and too.long, and row 3 keeps ST4.
    WriteFile("in.csv", "9,ALPHA\r\n3,ST2\r\n7,too.long\r\n");
    prompts.openAnswers << Chosen(Path("in.csv"));
    fresh.cmdStationImport_Click();
    // No file has been chosen yet in this opening, so nothing is proposed.
    EXPECT_EQ(prompts.openDialogs.first().proposed, QString());
    EXPECT_EQ(fresh.vfgStation->TextMatrix(0, 1), "ALPHA");
    EXPECT_EQ(fresh.vfgStation->TextMatrix(1, 1), "ST2");
    EXPECT_EQ(fresh.vfgStation->TextMatrix(3, 1), "ST4");
    EXPECT_EQ(fresh.vfgStation->CellBackColorAt(0, 1), White);
    // "too.long" is within 16 characters but holds a full stop, so it turns red.
    EXPECT_EQ(fresh.vfgStation->CellBackColorAt(2, 1), MarkedRed);
    EXPECT_EQ(fresh.vfgStation->CellBackColorAt(20, 1), MarkedRed) << "every row is tested";
    // Rows the file did not touch are still checked, and a passing row becomes White, not
    // uncoloured.
    EXPECT_EQ(fresh.vfgStation->CellBackColorAt(100, 1), White);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << "a whole import says nothing";

    // OK is refused while a cell is red.
    fresh.cmdOK_Click();
    // OK shows the critical box and stays open while any cell is red.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, Improper());
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(StationFlags().isEmpty());

    // setText bypasses the key handling; EndEdit(true) keeps the text and checks the rule again.
    fresh.StartEdit(2);
    fresh.txtStationEdit->setText("TOO LONG");
    fresh.EndEdit(true);
    fresh.StartEdit(20);
    fresh.txtStationEdit->setText("HELD NAME");
    fresh.EndEdit(true);
    fresh.cmdOK_Click();
    EXPECT_EQ(fresh.result(), QDialog::Accepted);
    // Row 1 was imported with its old name: it is flagged all the same.
    EXPECT_EQ(StationFlags(), (QStringList{"0", "1", "2", "20"}));
}

// After an import every name shows whole: the column is as wide as its widest name and the text
// margins the style gives a cell, and keeps at least the room it filled before.
TEST_F(DetailSettings, AfterAnImportEveryNameShowsWhole)
{
    // Shown so that the layout gives the grid its real column widths.
    dialog.show();
    const Grid &grid = *dialog.vfgStation;
    const int before = grid.columnWidth(1);
    // W and M are wide letters; 16 Ws is the longest name the rule allows.
    const QStringList names = {"ALPHA", "WWWWWWWWWWWWWWWW", "NORTH GATE", "MMMMMMMMMMMMMMM"};
    QByteArray file;
    for (int i = 0; i < names.size(); ++i)
        file += QByteArray::number(i + 1) + ',' + names.at(i).toLatin1() + "\r\n";
    WriteFile("names.csv", file);
    prompts.openAnswers << Chosen(Path("names.csv"));
    dialog.cmdStationImport_Click();

    // The text margin the test expects on a cell: the style's focus frame margin plus one pixel,
    // on each side.
    const int margin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const QFontMetrics fm = grid.fontMetrics();
    EXPECT_GE(grid.columnWidth(1), before);
    // All 128 rows are checked, including the ones the file did not fill.
    for (int r = 0; r < 128; ++r) {
        const QString name = grid.TextMatrix(r, 1);
        EXPECT_LE(fm.horizontalAdvance(name) + margin, grid.columnWidth(1)) << "row " << r << " \"" << name.toStdString() << "\" is cut";
    }
}

TEST_F(DetailSettings, AnImportThatStopsPartWayKeepsAndMarksWhatItFilledAndSaysSo)
{
    QByteArray wide = "3";
    for (int i = 0; i < 52; ++i)
        wide += ",W";
    WriteFile("bad.csv", "1,ONE\r\n2,TWO.\r\n" + wide + "\r\n4,FOUR\r\n");
    prompts.openAnswers << Chosen(Path("bad.csv"));
    dialog.cmdStationImport_Click();
    EXPECT_EQ(dialog.vfgStation->TextMatrix(0, 1), "ONE");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(1, 1), "TWO.");
    // Rows 2 and 3 keep their names: nothing after the failed line is read.
    EXPECT_EQ(dialog.vfgStation->TextMatrix(2, 1), "ST3");
    EXPECT_EQ(dialog.vfgStation->TextMatrix(3, 1), "ST4");
    EXPECT_EQ(dialog.vfgStation->CellBackColorAt(1, 1), MarkedRed);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith("The station list file could not be read from line 3 on"))
        << prompts.boxes[0].text.toStdString();
    // The 2 matches the two lines filled before the failure.
    EXPECT_TRUE(prompts.boxes[0].text.endsWith("(2) are marked."));
}

TEST_F(DetailSettings, AFileThatCannotBeOpenedChangesNothingAndSaysSo)
{
    prompts.openAnswers << Chosen(Path("absent.csv"));
    dialog.cmdStationImport_Click();
    EXPECT_EQ(dialog.vfgStation->TextMatrix(0, 1), "ST1");
    // A file that cannot be opened colours nothing, not even White.
    EXPECT_FALSE(dialog.vfgStation->CellBackColorAt(0, 1).isValid());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith("The station list file could not be read ("));
}

TEST_F(DetailSettings, ExportWritesTheGridAndTheImportOfTheSameOpeningOffersItsName)
{
    // The edit is never confirmed with OK: the export writes what the grid shows, not the record.
    Type(0, "EDITED NOT OKED");
    prompts.saveAnswers << Chosen(Path("Out.csv")); // and the import after it cancelled
    dialog.cmdStationExport_Click();
    // With no file chosen before, the export proposes "Station.csv".
    EXPECT_EQ(prompts.saveDialogs.first().proposed, "Station.csv");
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Export Complete");
    QFile f(Path("Out.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One line per row: the 1-based row number, a comma, the name, CR LF.
    EXPECT_TRUE(bytes.startsWith("1,EDITED NOT OKED\r\n2,ST2\r\n3,ST3\r\n"));
    EXPECT_TRUE(bytes.endsWith("127,ST127\r\n128,ST128\r\n"));
    EXPECT_TRUE(StationFlags().isEmpty()) << "the export changes nothing";

    dialog.cmdStationImport_Click(); // cancelled
    // The import of the same opening proposes the full path the export wrote.
    EXPECT_EQ(prompts.openDialogs.first().proposed, Path("Out.csv"));
}

TEST_F(DetailSettings, ExportIsRefusedWhileANameIsMarkedAndAFailedWriteIsShown)
{
    Type(0, "OK");
    dialog.StartEdit(1);
    // A comma can only get in through setText; the keys would refuse it.
    dialog.txtStationEdit->setText("PASTED,NAME");
    dialog.EndEdit(true);
    prompts.saveAnswers << Chosen(Path("never.csv"));
    dialog.cmdStationExport_Click();
    // The rule is checked before the file dialog, so no dialog appears and the prepared answer
    // stays unused.
    EXPECT_TRUE(prompts.saveDialogs.isEmpty()) << "no file dialog";
    ASSERT_EQ(prompts.BoxTexts(), QStringList{Improper()});

    dialog.StartEdit(1);
    dialog.txtStationEdit->setText("PASTED NAME");
    dialog.EndEdit(true);
    prompts.saveAnswers = {Chosen(Path("no-folder/Station.csv"))};
    dialog.cmdStationExport_Click();
    ASSERT_EQ(prompts.boxes.size(), 2);
    // The box gives the path and the system's reason.
    EXPECT_EQ(prompts.boxes[1].text,
              Path("no-folder/Station.csv") + " could not be written: No such file or directory")
        << "no file of that name was there";
}

TEST_F(DetailSettings, ExportOnAFullDiskKeepsTheOldFileAndDoesNotSayComplete)
{
    Type(0, "OK");
    {
        // The inner block closes the file so its bytes are on disk before the export runs.
        QFile old(Path("Station.csv"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("1,YESTERDAY\r\n");
    }
    prompts.saveAnswers = {Chosen(Path("Station.csv"))};
    {
        // The size limit lasts only to the end of this block, so reading the file back afterwards
        // is not limited.
        FileSizeLimit full(100); // the list of 128 lines is larger
        dialog.cmdStationExport_Click();
    }
    QFile file(Path("Station.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The failed export must leave the earlier file's bytes exactly as they were.
    EXPECT_EQ(file.readAll(), "1,YESTERDAY\r\n");
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.boxes[0].text, Path("Station.csv") + " could not be written: File too large\r\n"
                                                           "A file of that name that was there before is unchanged.");
}

} // namespace
