/*
 * Checks export texts against a temporary database: proposed save names, field quoting, event
 * exports read by the log's key, a failed read, and the history, bump-test and snap-shot texts
 * built from reloaded records. Each fixture test first writes a Log_Head row whose only named gas
 * is CH4 in %LEL with full scale 100. It then adds its log rows and loads or reads them.
 */
#include "logview/LogExport.h"

#include "logview/ExportLines.h"
#include "logview/ExportText.h"
#include "core/DateValue.h"
#include "core/Globals.h"
#include "records/clsHistory.h"
#include "records/clsSnapShot.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
// A fixed day at the given hour, minute 5, second 9; the tests tell rows apart only by the hour.
double DateAtHour(int hour)
{
    return DateValue::fromParts(2024, 3, 15, hour, 5, 9)->value();
}

class LogExportTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(db.IsValid()); }

    // Only gas 1 is named, and the history tests expect every other slot to show "-----" cells.
    void Head(int seqNo, int type)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, SerialNo, StationID, UserID, "
                                              "Dates, Gas1Name, Gas1Point, Gas1Unit, Gas1Full) "
                                              "Values (?, ?, 'Log', 'SN-1', 'ST', 'US', ?, 'CH4', 1, '%LEL', 100);"),
                               {seqNo, type, DateAtHour(9)}));
    }

    // Same order as the Log Browse reload: clear, set the key, then reload.
    template <typename Record> void Load(Record &record, int seqNo)
    {
        record.ClearDatas();
        record.setSeqNo(seqNo);
        ASSERT_TRUE(record.ReLoad());
    }

    TempDatabase db;
};
} // namespace

TEST(ExportText, TheProposedNameFollowsTheLastExportWithTheViewsExtension)
{
    // An empty last path proposes Sample.<ext> in the work folder, without doubling a trailing
    // slash.
    EXPECT_EQ(ExportText::ProposedPath("", "/work/site", "csv"), "/work/site/Sample.csv");
    EXPECT_EQ(ExportText::ProposedPath("", "/work/vq/", "csv"), "/work/vq/Sample.csv");
    EXPECT_EQ(ExportText::ProposedPath("", "/", "bmp"), "/Sample.bmp");
    // The extension matches without regard to case, so .CSV is kept as it is while a different
    // extension is replaced.
    EXPECT_EQ(ExportText::ProposedPath("/d/trend.CSV", "/w", "csv"), "/d/trend.CSV");
    EXPECT_EQ(ExportText::ProposedPath("/d/trend.txt", "/w", "csv"), "/d/trend.csv");
    EXPECT_EQ(ExportText::ProposedPath("/d/trend.csv", "/w", "bmp"), "/d/trend.bmp");
}

TEST(ExportLines, QuotesOnlyFieldsThatNeedIt)
{
    ExportLines comma(QStringLiteral(","));
    comma.Add({"plain", "a,b", "say \"hi\"", "two\nlines", "12.5 ppm"});
    // A comma, a quote or a line break forces quotes and inner quotes are doubled; a plain value
    // with a space stays bare.
    EXPECT_EQ(comma.Text(), "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",12.5 ppm\r\n");

    ExportLines tab(QStringLiteral("\t"));
    tab.Add({"a,b", "c\td"});
    // With a tab separator a comma no longer needs quotes, but a tab does.
    EXPECT_EQ(tab.Text(), "a,b\t\"c\td\"\r\n");
}

TEST_F(LogExportTest, AlarmEventsWithIdentityAndNewestFirst)
{
    Head(4, 5);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Alarm_Event (RelNo, GasName, Alarm_Type, Dates) "
                                          "Values (4, 'CH4', -104, ?), (4, 'CO,2', -103, ?);"),
                           {DateAtHour(10), DateAtHour(11)}));
    QString text, failure;
    ASSERT_TRUE(LogExport::EventText(5, 4, Globals::DatabasePath, ",", &text, &failure)) << failure.toStdString();
    // The later row (hour 11) comes first, and its gas name, which holds a comma, is quoted.
    EXPECT_EQ(text, "VQ-3500 Data Sample (Alarm Events)\r\n"
                    "Serial No.,SN-1\r\n"
                    "Station ID,ST\r\n"
                    "User ID,US\r\n"
                    "Last Download,2024/03/15 09:05:09\r\n"
                    "\r\n"
                    "No,Date/Time,Gas,Event\r\n"
                    "1,2024/03/15 11:05:09,\"CO,2\",WARNING\r\n"
                    "2,2024/03/15 10:05:09,CH4,ALARM\r\n");
}

TEST_F(LogExportTest, PowerEventsAndASensorHistoryWithoutItsTable)
{
    Head(3, 7);
    Head(5, 8);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Power_Event (RelNo, Power_Type, Dates) Values (3, 1, ?);"),
                           {DateAtHour(8)}));
    QString text, failure;
    ASSERT_TRUE(LogExport::EventText(7, 3, Globals::DatabasePath, "\t", &text, &failure));
    // A tab-separated export; only the tail is compared.
    EXPECT_TRUE(text.endsWith("No\tDate/Time\tPower\r\n1\t2024/03/15 08:05:09\tON\r\n")) << text.toStdString();

    ASSERT_TRUE(LogExport::EventText(8, 5, Globals::DatabasePath, ",", &text, &failure));
    EXPECT_TRUE(text.startsWith("VQ-3500 Data Sample (Sensor History)\r\n"));
    // The sensor-history log has no rows of its own, so the text ends at the heading line and the
    // read still succeeds.
    EXPECT_TRUE(text.endsWith("No,Date/Time,SensorNO,Gas,FullScale\r\n")) << text.toStdString();
}

TEST_F(LogExportTest, AnUnreadableDatabaseIsAFailure)
{
    // Dropping the event table before the read makes EventText report a failure with a reason.
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table Alarm_Event;")));
    Head(4, 5);
    QString text, failure;
    EXPECT_FALSE(LogExport::EventText(5, 4, Globals::DatabasePath, ",", &text, &failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST_F(LogExportTest, CalibrationHistoryKeepsReadingsBelowZeroAndOverTheFullScaleAndSlotsZeroOneAndFour)
{
    Head(6, 3);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into cHistory (RelNo, Dates, Gas1Before, Gas1After) "
                                          "Values (6, ?, -0.4, 150.0);"),
                           {DateAtHour(10)}));
    clsHistory history;
    Load(history, 6);
    // -0.4 and 150 (over full scale 100) are printed as stored, and the gas columns are slots 0, 1
    // and 4, so there are three.
    EXPECT_EQ(LogExport::HistoryText(history, 3, ","),
              "VQ-3500 Data Sample (Cal. History)\r\n"
              "Serial No.,SN-1\r\n"
              "Station ID,ST\r\n"
              "User ID,US\r\n"
              "Last Download,2024/03/15 09:05:09\r\n"
              "\r\n"
              "No,Date/Time,,CH4(100.0%LEL),----(---),----(---)\r\n"
              "1,2024/03/15 10:05:09,Before,-0.4 %LEL,-----,-----\r\n"
              ",,After,150.0 %LEL,-----,-----\r\n");
}

TEST_F(LogExportTest, BumpTestHasThreeLinesPerDateAndEverySlot)
{
    Head(7, 10);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Bump (RelNo, Dates, Gas1Before, Gas1After, Gas1Judge) "
                                          "Values (7, ?, 48.5, 50.0, 2);"),
                           {DateAtHour(12)}));
    clsHistory bump;
    Load(bump, 7);
    // Three lines per date across all five slots; a judge value of 2 prints PASS.
    EXPECT_TRUE(LogExport::HistoryText(bump, 10, ",")
                    .endsWith("No,Date/Time,,CH4(100.0%LEL),----(---),----(---),----(---),----(---)\r\n"
                              "1,2024/03/15 12:05:09,Test Result,48.5 %LEL,-----,-----,-----,-----\r\n"
                              ",,Concentration,50.0 %LEL,-----,-----,-----,-----\r\n"
                              ",,Judge,PASS,-----,-----,-----,-----\r\n"));
}

TEST_F(LogExportTest, SnapShotReadingInItsRangeUnitAndState)
{
    Head(8, 11);
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into SnapShot (RelNo, Dates, Gas1val, Gas1sts, Range, Unit1, Unit2) "
                                          "Values (8, ?, 2.5, 1, -1, 'ppm', 'vol%');"),
                           {DateAtHour(9)}));
    clsSnapShot shot;
    Load(shot, 8);
    // A nonzero Range picks the second unit, vol%, and the state line has no number or date.
    EXPECT_EQ(LogExport::SnapShotText(shot, ","),
              "VQ-3500 Data Sample (Snap Shot)\r\n"
              "Property,Value\r\n"
              "Name,Log\r\n"
              "Sampling Date/Time,2024/03/15 09:05:09\r\n"
              "Serial No.,SN-1\r\n"
              "Station ID,ST\r\n"
              "User ID,US\r\n"
              "\r\n"
              "No,Date/Time,CH4\r\n"
              "1,2024/03/15 09:05:09,2.5 vol%\r\n"
              ",,WARNING\r\n");
}
