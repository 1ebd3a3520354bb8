/*
 * Tests LogBrowse against a temporary database. Each test writes Log_Head rows and the rows of one
 * log kind, opens the log by kind and sequence number, and checks the results. It checks the page
 * title, the text, alignment, shading and hidden columns of the browse and summary grids, and
 * which buttons are enabled. The locale is fixed to US English so that date and number text
 * compare exactly. ScriptedPrompts records each message box and answers it with defaultAnswer.
 */
#include "browse/LogBrowse.h"

#include "browse/LogBrowsePage.h"
#include "browse/StoreDates_test.h"
#include "core/DateValue.h"
#include "grid/Grid.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/ScriptedPrompts.h"
#include "testsupport/TempDatabase.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <tuple>
#include <gtest/gtest.h>

namespace
{
// Collects the cell texts of one grid row, columns 0 to Cols()-1, so that a whole row can be
// compared against a single QStringList.
QStringList Row(const Grid &g, int row)
{
    QStringList texts;
    for (int c = 0; c < g.Cols(); ++c)
        texts << g.TextMatrix(row, c);
    return texts;
}

class LogBrowseTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Expected texts use 12-hour times with AM/PM and a point for decimals, so the default
        // locale is set before any page text is built; TearDown puts back the system locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // A fatal failure in SetUp skips the test body, so no test runs against a database that
        // failed to open.
        ASSERT_TRUE(db.IsValid());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Writes one Log_Head row. Types is the kind that Open passes later and SeqNo is the number
    // the log is looked up by. Gas slot 1 is CH4 in %LEL with full scale 100, which headers show
    // as CH4(100.0%LEL). The head's date is hour 9, which summaries show as Last Download.
    void Head(int seqNo, int type, const QString &serial = QStringLiteral("SN-1"))
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, "
                                              "Dates, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                                              "Values (?, ?, 'Log', ?, 'ST', 'US', ?, 'CH4', 1, '%LEL', 100);"),
                               {seqNo, type, serial, At(9)}));
    }

    // Selection and opening are separate calls on LogBrowse; the result is false when opening
    // fails, as in the unreadable-database test.
    bool Open(int type, int seqNo)
    {
        browse.setSelected(type, seqNo);
        return browse.OpenLogDetail();
    }

    // Members are built in declaration order, so the database, page and prompts all exist before
    // browse is given the page and prompts; table and summary bind to grids the page constructor
    // has already made.
    TempDatabase db;
    LogBrowsePage page;
    ScriptedPrompts prompts;
    LogBrowse browse{page, prompts};
    Grid &table = *page.vfgBrowse;
    Grid &summary = *page.vfgSummary;
};
} // namespace

// The three events are inserted out of time order, and the table still lists them newest first,
// numbered from 1 below header row 0. The test expects code -103 to read WARNING and -104 to read
// ALARM, while -999 leaves the Event cell empty.
TEST_F(LogBrowseTest, AlarmEventsNewestFirstWithTheirNames)
{
    Head(4, 5);
    for (const auto &[hour, code] : {std::pair{10, -104}, {12, -103}, {11, -999}})
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Alarm_Event (RelNo, GasName, Alarm_Type, Dates) "
                                              "Values (4, 'CH4', ?, ?);"),
                               {code, At(hour)}));
    ASSERT_TRUE(Open(5, 4));

    EXPECT_EQ(page.title(), "Data View(Alarm Events)");
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "Gas", "Event"}));
    ASSERT_EQ(table.Rows(), 4);
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "3/15/2024 12:00:00 PM", "CH4", "WARNING"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"2", "3/15/2024 11:00:00 AM", "CH4", ""}));
    EXPECT_EQ(Row(table, 3), (QStringList{"3", "3/15/2024 10:00:00 AM", "CH4", "ALARM"}));
    // Going by the bump test's messages, 4 is the centred setting and 1 the left one: the number
    // column is centred and the gas column is left, yet the gas header cell is centred.
    EXPECT_EQ(table.ColAlignment(0), 4);
    EXPECT_EQ(table.ColAlignment(2), 1);
    EXPECT_EQ(table.CellAlignmentAt(0, 2), 4);
    EXPECT_TRUE(page.cmdBrowse[0]->isEnabled());
    EXPECT_TRUE(page.cmdBrowse[3]->isEnabled());

    // The summary grid is filled even while it is hidden.
    EXPECT_EQ(Row(summary, 1), (QStringList{"Serial No.", "SN-1"}));
    EXPECT_EQ(Row(summary, 4), (QStringList{"Last Download", "3/15/2024 9:00:00 AM"}));
    EXPECT_TRUE(summary.isHidden()) << "the summary grid stays as the user left it";
}

// The trouble log names its third column Gas/Body. Opening the power log after it checks that the
// table shrinks from four columns to three, with no column left over from the earlier log.
TEST_F(LogBrowseTest, TroubleAndPowerEventsAndNoStrayColumns)
{
    Head(2, 6);
    Head(3, 7);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Trouble_Event (RelNo, GasName, Alarm_Type, Dates) "
                                          "Values (2, 'Body', -150, ?);"),
                           {At(8)}));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Power_Event (RelNo, Power_Type, Dates) Values (3, 0, ?), (3, 1, ?);"),
                           {At(8), At(9)}));
    ASSERT_TRUE(Open(6, 2));
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "Gas/Body", "Event"}));
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "3/15/2024 8:00:00 AM", "Body", "Fail(ALK.)"}));

    ASSERT_TRUE(Open(7, 3));
    EXPECT_EQ(page.title(), "Data View(Power Events)");
    ASSERT_EQ(table.Cols(), 3);
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "3/15/2024 9:00:00 AM", "ON"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"2", "3/15/2024 8:00:00 AM", "OFF"}));
}

TEST_F(LogBrowseTest, SensorHistoryWithAndWithoutItsTable)
{
    Head(5, 8);
    // Before the SensorHistory table exists, opening still succeeds: the data grid holds just its
    // header, and the summary holds three rows under its header.
    ASSERT_TRUE(Open(8, 5)) << "a database without the sensor-history table shows the log as empty";
    EXPECT_EQ(table.Rows(), 1);
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "SensorNO", "Gas", "FullScale"}));
    ASSERT_EQ(summary.Rows(), 4);
    EXPECT_EQ(Row(summary, 1), (QStringList{"Serial No.", "SN-1"}));
    EXPECT_EQ(Row(summary, 2), (QStringList{"User ID", "US"}));
    EXPECT_EQ(Row(summary, 3), (QStringList{"Last Download", "3/15/2024 9:00:00 AM"}));

    // Once the table is created, the same log shows its row, with FullScale centred and Gas at the
    // left.
    ASSERT_TRUE(db.Execute(QStringLiteral("Create Table SensorHistory (RelNo INTEGER, Dates REAL, SensorNo INTEGER, "
                                          "GasName TEXT, FullScale REAL);")));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into SensorHistory Values (5, ?, 3, 'CO', 500);"), {At(7)}));
    ASSERT_TRUE(Open(8, 5));
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "3/15/2024 7:00:00 AM", "3", "CO", "500"}));
    EXPECT_EQ(table.ColAlignment(4), 4);
    EXPECT_EQ(table.ColAlignment(3), 1);
}

TEST_F(LogBrowseTest, CalibrationHistoryRowsShadingUnitsAndHiddenSlots)
{
    // One cHistory row becomes two table rows, Before and After, and No and Date/Time appear only
    // on the first. Gas slots with no name show ----(---) in the header and ----- in the cells.
    Head(6, 3);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After) "
                                          "Values (6, ?, 0.4, 50.0);"),
                           {At(10)}));
    ASSERT_TRUE(Open(3, 6));
    EXPECT_EQ(page.title(), "Data View(Calibration History)");
    ASSERT_EQ(table.Rows(), 3);
    EXPECT_EQ(Row(table, 0),
              (QStringList{"No", "Date/Time", "", "CH4(100.0%LEL)", "----(---)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(Row(table, 1),
              (QStringList{"1", "3/15/2024 10:00:00 AM", "Before", "0.4 %LEL", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"", "", "After", "50.0 %LEL", "-----", "-----", "-----", "-----"}));
    // Light grey shading falls on the Before row but skips column 0, and the After row is
    // unshaded; slot columns 5 and 6 are hidden while 7 stays visible.
    EXPECT_EQ(table.CellBackColorAt(1, 1), QColor(240, 240, 240));
    EXPECT_FALSE(table.CellBackColorAt(1, 0).isValid()) << "column 0 is never shaded";
    EXPECT_FALSE(table.CellBackColorAt(2, 3).isValid());
    EXPECT_TRUE(table.ColHidden(5));
    EXPECT_TRUE(table.ColHidden(6));
    EXPECT_FALSE(table.ColHidden(7));
}

TEST_F(LogBrowseTest, BumpTestJudgementsAndColumnsShownAgain)
{
    Head(6, 3);
    Head(7, 10);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Judge) "
                                          "Values (7, ?, 48.5, 50.0, 2), (7, ?, -107, 50.0, 0);"),
                           {At(12), At(11)}));
    // The calibration log is opened first so that its hidden slot columns are in place; the bump
    // log then has to show them again.
    ASSERT_TRUE(Open(3, 6));
    ASSERT_TRUE(Open(10, 7));
    // Each Bump row takes three table rows (Test Result, Concentration, Judge), so two rows plus
    // the header give 7.
    ASSERT_EQ(table.Rows(), 7);
    EXPECT_EQ(Row(table, 1).mid(0, 4), (QStringList{"1", "3/15/2024 12:00:00 PM", "Test Result", "48.5 %LEL"}));
    EXPECT_EQ(Row(table, 2).mid(2, 2), (QStringList{"Concentration", "50.0 %LEL"}));
    // The test expects judge 2 to read PASS and judge 0 to read dashes. A Gas1Before of -107 reads
    // OVER in place of a number, while 48.5 is printed with its unit.
    EXPECT_EQ(Row(table, 3).mid(2, 2), (QStringList{"Judge", "PASS"}));
    EXPECT_EQ(Row(table, 4).mid(2, 2), (QStringList{"Test Result", "OVER"}));
    EXPECT_EQ(Row(table, 6).mid(2, 2), (QStringList{"Judge", "-----"}));
    EXPECT_EQ(table.CellAlignmentAt(3, 3), 1) << "PASS stands at the left";
    EXPECT_EQ(table.CellAlignmentAt(4, 3), 1) << "a state name stands at the left";
    EXPECT_EQ(table.model().EffectiveAlignment(6, 3), 4) << "dashes stay centred";
    EXPECT_EQ(table.CellBackColorAt(2, 3), QColor(240, 240, 240));
    EXPECT_FALSE(table.CellBackColorAt(3, 3).isValid()) << "the Judge row is not shaded";
    EXPECT_FALSE(table.ColHidden(5)) << "a bump test shows every slot column";
}

TEST_F(LogBrowseTest, SnapShotReadingStateAndColour)
{
    Head(8, 11);
    // A snapshot row takes two table rows: the reading with its unit, and its state below. With
    // Range 0 the unit shown is Unit1's ppm, and status 2 is expected to read ALARM.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into SnapShot (RelNo, Dates, Gas1val, Gas1sts, Range, Unit1, Unit2) "
                                          "Values (8, ?, 12.5, 2, 0, 'ppm', 'vol%');"),
                           {At(9)}));
    ASSERT_TRUE(Open(11, 8));
    EXPECT_EQ(page.title(), "Data View(SnapShot)");
    ASSERT_EQ(table.Rows(), 3);
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "CH4"}));
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "3/15/2024 9:00:00 AM", "12.5 ppm"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"", "", "ALARM"}));
    // The ALARM state cell is red.
    EXPECT_EQ(table.CellBackColorAt(2, 2), QColor(255, 0, 0));
    EXPECT_EQ(Row(summary, 1), (QStringList{"Name", "Log"}));
    EXPECT_EQ(Row(summary, 2), (QStringList{"Sampling Date/Time", "3/15/2024 9:00:00 AM"}));

    // A reading of -121 is expected as asterisks, and status 255 as dashes with no colour.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update SnapShot Set Gas1val = -121, Gas1sts = 255;")));
    ASSERT_TRUE(Open(11, 8));
    EXPECT_EQ(Row(table, 1)[2], "*****");
    EXPECT_EQ(Row(table, 2)[2], "-----");
    EXPECT_FALSE(table.CellBackColorAt(2, 2).isValid());

    // A store made elsewhere may hold a reading beyond a single's range: its number, not "inf".
    ASSERT_TRUE(db.Execute(QStringLiteral("Update SnapShot Set Gas1val = -1e39;")));
    ASSERT_TRUE(Open(11, 8));
    // The large value is printed in exponent form followed by the unit.
    EXPECT_EQ(Row(table, 1)[2], "-1E+39 ppm");
}

TEST_F(LogBrowseTest, UnknownKindHidesTheSummary)
{
    // Kind 42 has no Log_Head row, yet Open still succeeds. The summary grid, shown first, is
    // hidden again and cut back to a single cell, and the title loses its kind suffix.
    summary.show();
    ASSERT_TRUE(Open(42, 1));
    EXPECT_TRUE(summary.isHidden());
    EXPECT_EQ(summary.Rows(), 1);
    EXPECT_EQ(summary.Cols(), 1);
    EXPECT_EQ(page.title(), "Data View");
}

TEST_F(LogBrowseTest, AnUnreadableDatabaseIsReportedNotShownAsEmpty)
{
    Head(4, 5);
    // Overwriting the file after writing a head makes the next read fail.
    QFile file(db.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("this is no database");
    file.close();
    // The preset answer closes the warning without a user. Open returns false, and exactly one
    // warning box is recorded, whose text starts with the failure prefix.
    prompts.defaultAnswer = QMessageBox::Ok;
    EXPECT_FALSE(Open(5, 4));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "VQ-3500");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(prompts.boxes[0].text.startsWith("The log could not be shown: "))
        << prompts.boxes[0].text.toStdString();
}

TEST_F(LogBrowseTest, TrendKindsCaptionsButtonsAndTheBarHoleSummary)
{
    // Four heads with no data rows. Kinds 1 and 2 are trends, and kind 2 with Sampling 2 is
    // expected to be titled as an interval trend, while Sampling 1 keeps Alarm Trend.
    for (const auto &[seqNo, type, sampling] : {std::tuple{11, 1, 0}, {12, 2, 1}, {13, 2, 2}, {14, 9, 0}})
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, Dates, Sampling, Gas1Name, "
                                              "Gas1Point, Gas1Unit, Gas1Full) Values (?, ?, '', ?, ?, 'CH4', 1, '%LEL', 100);"),
                               {seqNo, type, At(9), sampling}));
    ASSERT_TRUE(Open(1, 11));
    EXPECT_EQ(page.title(), "Data View(Interval Trend)");
    EXPECT_EQ(table.Rows(), 1);
    // Trend headers carry four gas slots; the interval trend's summary has 16 rows and the alarm
    // trend's has 11.
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "CH4(100.0%LEL)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(summary.Rows(), 16);
    EXPECT_EQ(Row(summary, 6)[1], "0");
    EXPECT_TRUE(summary.isHidden());
    EXPECT_TRUE(page.cmdBrowse[3]->isEnabled());

    ASSERT_TRUE(Open(2, 12));
    EXPECT_EQ(page.title(), "Data View(Alarm Trend)");
    EXPECT_EQ(summary.Rows(), 11);
    ASSERT_TRUE(Open(2, 13));
    EXPECT_EQ(page.title(), "Data View(Interval Trend)") << "an alarm trend sampled as an interval trend";

    // A bar-hole log turns the page into a summary-only view. TableView becomes false, the summary
    // is shown, the data grid stays empty, and the summary button is disabled while print, export
    // and return stay enabled.
    ASSERT_TRUE(Open(9, 14));
    EXPECT_EQ(page.title(), "Data View(BarHole)");
    EXPECT_FALSE(browse.TableView());
    EXPECT_TRUE(browse.View().summaryShown) << "the summary alone";
    EXPECT_FALSE(summary.isHidden());
    EXPECT_EQ(Row(summary, 6)[1], "-----");
    EXPECT_EQ(table.TextMatrix(0, 0), "") << "the data grid is left empty";
    EXPECT_TRUE(page.cmdBrowse[0]->isEnabled());
    EXPECT_TRUE(page.cmdBrowse[2]->isEnabled());
    EXPECT_FALSE(page.cmdBrowse[3]->isEnabled());
    EXPECT_TRUE(page.cmdBrowse[4]->isEnabled());

    // setTableView(true) brings back the table view, but summaryShown keeps the value the bar hole
    // set, so the next log opens with the summary visible and its button enabled again.
    browse.setTableView(true);
    ASSERT_TRUE(Open(1, 11));
    EXPECT_FALSE(summary.isHidden()) << "the bar hole turned the summary on for the next logs";
    EXPECT_TRUE(page.cmdBrowse[3]->isEnabled());
}
