/*
 * Tests for LogPreview::Show, which turns a tree key of the form "<seq> <letter>" into a Result: a
 * PreviewTable plus flags for buttons and selection, the selected log's type and number, an
 * optional peak value, and a failure text. Each test writes Log_Head rows, and where needed detail
 * rows or a trend file, through StoreRows, then previews them under one key letter. It checks cell
 * text, merged rows and columns, shading and alignment. Folder keys, a missing log, a broken store
 * and stored values out of range are covered as well as each log kind.
 */
#include "navigator/LogPreview.h"

#include "core/Db.h"
#include "core/modGasCommon.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/CaseNames.h"

namespace
{

// Helpers that build Log_Head column maps; the store itself comes from StoreFixture.
class LogPreviewTest : public StoreFixture
{
  protected:
    LogPreview::Result Show(const QString &key)
    {
        // A new Db per call, so each preview reads whatever the test has written so far; a failed
        // open is only recorded, and Show still runs on that Db.
        Db db;
        EXPECT_TRUE(db.Open());
        return LogPreview::Show(db, key);
    }
    // Gas n's columns of a Log_Head row.
    static void Gas(QVariantMap &row, int n, const QString &name, bool enabled, const QVariantMap &more = {})
    {
        // Every column gets the "Gas<n>" prefix: Gas(row, 2, "H2S", true) sets Gas2Name and
        // Gas2Enable = 1, and an entry "Full" in more becomes Gas2Full.
        const QString g = QStringLiteral("Gas%1").arg(n);
        row.insert(g + "Name", name);
        row.insert(g + "Enable", enabled ? 1 : 0);
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(g + it.key(), it.value());
    }
    static QVariantMap Ppm(double full, int point, const QVariantMap &more = {})
    {
        // Point is the count of decimals shown: Full 100 with Point 1 reads "CO(100.0ppm)" below,
        // with Point 0 "CH4(100ppm)". Entries of more replace these defaults where their keys
        // meet.
        QVariantMap m{{"Full", full}, {"Point", point}, {"Unit", "ppm"}};
        m.insert(more);
        return m;
    }
};

TEST_F(LogPreviewTest, FoldersGiveTheStubAndOtherLettersTheHeadingAlone)
{
    // These letters are folders: a two-row stub saying "Folder", no buttons and no selection.
    for (const char *key : {"0 #", "A1 S", "05/10 M", "05/10 I", "05/10 A", "05/10 X"}) {
        const LogPreview::Result r = Show(key);
        EXPECT_FALSE(r.buttonsEnabled) << key;
        EXPECT_FALSE(r.setsSelection) << key;
        EXPECT_EQ(r.table.Row(0), (QStringList{"Property", "Value"})) << key;
        EXPECT_EQ(r.table.Row(1), (QStringList{"Type", "Folder"})) << key;
        // Heading cells are centred, body cells left-aligned.
        EXPECT_EQ(r.table.AlignmentAt(0, 1), PreviewTable::Centre);
        EXPECT_EQ(r.table.AlignmentAt(1, 1), PreviewTable::Left);
    }
    // These letters enable the buttons but give only the heading and an empty row.
    for (const char *key : {"05/10 J", "05/10 N", "05/10 O"}) {
        const LogPreview::Result r = Show(key);
        EXPECT_TRUE(r.buttonsEnabled) << key;
        EXPECT_FALSE(r.setsSelection) << key;
        EXPECT_EQ(r.table.Rows(), 2);
        EXPECT_EQ(r.table.Row(1), (QStringList{"", ""})) << key;
    }
}

TEST_F(LogPreviewTest, IntervalTrendSummary)
{
    // Dcount 120 is repeated in every value column of row 6; Last 2.0 is not a date.
    QVariantMap row{{"Types", 1},        {"Names", "iv05021200_A1"},       {"SerialNo", "A1"},
                    {"StationID", ""},   {"UserID", "U1"},                 {"Dcount", 120},
                    {"Interval", 60},    {"Dates", Date(2010, 5, 2, 12, 0, 0)}, {"Last", 2.0},
                    {"FolderID", "05/10"}};
    Gas(row, 1, "CO", true,
        Ppm(100, 1, {{"Avr", 12.5}, {"Max", 150}, {"MaxDate", Date(2010, 5, 2, 12, 30, 0)}, {"Min", 0.5},
                     {"MinDate", Date(2010, 5, 2, 12, 1, 0)}, {"Warning", 25}, {"Alarm", 50}}));
    // The second gas's columns: a gas no log record holds, so no view of the log shows it.
    Gas(row, 2, "H2S", true, Ppm(30, 1, {{"Avr", -101}, {"Max", 3.2}, {"MaxDate", 2.0}, {"Min", 0},
                                         {"MinDate", Date(2010, 5, 2, 12, 2, 0)}, {"Warning", 5}, {"Alarm", 10}}));
    // A disabled third gas with no name still takes its place among the value columns, which show
    // dashes.
    Gas(row, 3, "", false);
    const qint32 seq = StoreRows::AddLog(row);
    const LogPreview::Result r = Show(QString::number(seq) + " G");
    EXPECT_TRUE(r.setsSelection);
    EXPECT_EQ(r.dataType, 1);
    EXPECT_EQ(r.seqNo, seq);
    const PreviewTable &t = r.table;
    // One property column plus four value columns; the name is repeated across them.
    ASSERT_EQ(t.Rows(), 16);
    ASSERT_EQ(t.Cols(), 5);
    EXPECT_EQ(t.Row(0), (QStringList{"Property", "Value", "Value", "Value", "Value"}));
    EXPECT_EQ(t.Row(1), (QStringList{"Name", "iv05021200_A1", "iv05021200_A1", "iv05021200_A1", "iv05021200_A1"}));
    EXPECT_EQ(t.Text(2, 1), "5/2/2010 12:00:00 PM to "); // Last is NoDate
    EXPECT_EQ(t.Text(4, 4), QString(16, u'-'));
    EXPECT_EQ(t.Row(6), (QStringList{"Data Count", "120", "120", "120", "120"}));
    EXPECT_EQ(t.Row(7)[1], "60");
    EXPECT_EQ(t.Row(8), (QStringList{"Gas", "CO(100.0ppm)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(t.Row(9), (QStringList{"Avg", "12.5 ppm", "-----", "-----", "-----"}));
    // Max 150 is above the full scale of 100, so it reads "OVER" rather than a number.
    EXPECT_EQ(t.Row(10), (QStringList{"Max", "OVER", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(11), (QStringList{"Max Date/Time", "05/02 12:30:00", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(12), (QStringList{"Min", "0.5 ppm", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(13), (QStringList{"Min Date/Time", "05/02 12:01:00", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(14), (QStringList{"Warning", "25.0 ppm", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(15), (QStringList{"Alarm", "50.0 ppm", "-----", "-----", "-----"}));
    // Rows 0 and 7 and columns 3 and 4 merge their equal cells; the gas row 8 and column 1 do not.
    EXPECT_TRUE(t.MergeCells());
    EXPECT_TRUE(t.MergeRow(0));
    EXPECT_TRUE(t.MergeRow(7));
    EXPECT_FALSE(t.MergeRow(8));
    EXPECT_TRUE(t.MergeCol(3));
    EXPECT_TRUE(t.MergeCol(4));
    EXPECT_FALSE(t.MergeCol(1));
    // Only the gas row is shaded; its readings keep the default background.
    EXPECT_EQ(t.BackColorAt(8, 1), QColor(224, 224, 224));
    EXPECT_FALSE(t.BackColorAt(9, 1).isValid());
    EXPECT_EQ(t.AlignmentAt(0, 3), PreviewTable::Centre);
    // Readings are centred, while date rows (11) and row 5 stay left-aligned.
    EXPECT_EQ(t.AlignmentAt(9, 2), PreviewTable::Centre);
    EXPECT_EQ(t.AlignmentAt(11, 2), PreviewTable::Left);
    EXPECT_EQ(t.AlignmentAt(5, 1), PreviewTable::Left);
}

TEST_F(LogPreviewTest, BarHolesHaveNoCountAndADisabledFirstGasKeepsItsColumn)
{
    // Types 9 is previewed under the letter "a"; with both Dates and Last set, row 2 reads
    // "5/2/2010 to 5/3/2010".
    QVariantMap row{{"Types", 9}, {"Names", "bh"}, {"Dates", Date(2010, 5, 2)}, {"Last", Date(2010, 5, 3)}};
    Gas(row, 1, "CH4", false,
        Ppm(100, 0, {{"Avr", 20}, {"Max", 50}, {"MaxDate", Date(2010, 5, 2, 1, 2, 3)}, {"Warning", 10}}));
    // A fifth gas no log record holds: it never takes the first gas's column.
    Gas(row, 5, "O2", true, {{"Full", 25}, {"Point", 1}, {"Unit", "%"}, {"Avr", 20.9}, {"Max", 5.0}});
    const qint32 seq = StoreRows::AddLog(row);
    const PreviewTable t = Show(QString::number(seq) + " a").table;
    EXPECT_EQ(t.Text(2, 1), "5/2/2010 to 5/3/2010");
    // This kind has no data count, so the whole of row 6 is dashes.
    EXPECT_EQ(t.Row(6), (QStringList{"-----", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Text(8, 1), "CH4(100ppm)");
    EXPECT_EQ(t.Text(9, 1), "20 ppm");
    EXPECT_EQ(t.Text(10, 1), "50 ppm");
    EXPECT_EQ(t.Text(11, 1), "05/02 01:02:03");
    EXPECT_EQ(t.Text(14, 1), "-----"); // the alarm points of a disabled gas
}

TEST_F(LogPreviewTest, LogWithoutItsRowShowsTheHeadingAlone)
{
    // No Log_Head row has this number: the layout for the letter stays (16 rows for G, 12 for K)
    // with empty cells.
    const PreviewTable t = Show("999 G").table;
    EXPECT_EQ(t.Rows(), 16);
    EXPECT_EQ(t.Row(0)[0], "Property");
    EXPECT_EQ(t.Row(1), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(Show("999 K").table.Rows(), 12);
}

TEST_F(LogPreviewTest, AlarmTrendShowsTheFirstGasAtItsAlarmMoment)
{
    // The trend file written below sits under "07/05" for folder "05/07", and the "*" in the name
    // becomes "_" in the file name.
    QVariantMap row{{"Types", 2}, {"Names", "al07123015_A*1"}, {"FolderID", "05/07"}, {"Dates", Date(2007, 5, 12)},
                    {"Dcount", 720}, {"Interval", 1}};
    Gas(row, 1, "CO", true, Ppm(500, 0, {{"Warning", 25}, {"Alarm", 50}}));
    Gas(row, 2, "H2S", true, Ppm(30, 1, {{"Warning", 5}, {"Alarm", 10}}));
    const qint32 seq = StoreRows::AddLog(row);
    // Every sample reads 1.0 except index 360 at 77, so both peakValue and row 9 show that one
    // sample, not the surrounding values.
    QVector<float> values(720, 1.0f);
    values[360] = 77.0f;
    ASSERT_TRUE(StoreRows::WriteTrendFile(Globals::DataFolder + "/07/05/al07123015_A_1.Dat", 720, values));
    const LogPreview::Result r = Show(QString::number(seq) + " K");
    ASSERT_TRUE(r.peakValue.has_value());
    EXPECT_FLOAT_EQ(*r.peakValue, 77.0f);
    const PreviewTable &t = r.table;
    EXPECT_EQ(t.Row(2)[1], "5/12/2007");
    // For this kind row 2 is captioned "Alarm Date/Time".
    EXPECT_EQ(t.Row(2)[0], "Alarm Date/Time");
    // The second gas's columns are no gas an alarm-trend record holds.
    EXPECT_EQ(t.Row(8), (QStringList{"Gas", "CO(500ppm)", "----(---)", "----(---)", "----(---)"}));
    // Only the first gas's reading is known: the others show no value.
    EXPECT_EQ(t.Row(9), (QStringList{"Value", "77 ppm", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(10), (QStringList{"Warning", "25 ppm", "-----", "-----", "-----"}));
    EXPECT_EQ(t.Row(11), (QStringList{"Alarm", "50 ppm", "-----", "-----", "-----"}));
}

// One snap-shot reading: the stored Gas1val (null allowed), the Range column, and the expected gas
// and concentration cells.
struct SnapCase {
    QVariant value;
    int range;
    QString gasRow;
    QString concentration;
};

// Lets gtest print a case in failure messages, writing NULL for a null QVariant.
void PrintTo(const SnapCase &c, std::ostream *out)
{
    *out << (c.value.isNull() ? std::string("NULL") : c.value.toString().toStdString()) << " range " << c.range
         << " shows " << c.concentration.toStdString();
}

class SnapShotPreview : public LogPreviewTest, public ::testing::WithParamInterface<SnapCase>
{
};

TEST_P(SnapShotPreview, ConcentrationAndGas)
{
    // The SnapShot row is tied to this log through RelNo = seq; the preview uses the letter "c".
    const qint32 seq = StoreRows::AddLog({{"Types", 11}, {"Names", "ss1"}, {"SerialNo", "A1"}, {"Dates", Date(2010, 5, 2)}});
    const SnapCase &c = GetParam();
    // Range 0 takes Unit1 and Range 1 takes Unit2: 20.9 at range 0 shows "20.9 %", 12.5 at range 1
    // shows "12.5 ppm".
    StoreRows::AddRow("SnapShot", {{"RelNo", seq}, {"Dates", Date(2010, 5, 2)}, {"Gas1Name", "CH4"}, {"Gas1val", c.value},
                                   {"Range", c.range}, {"Unit1", "%"}, {"Unit2", "ppm"}});
    const PreviewTable t = Show(QString::number(seq) + " c").table;
    // The snap-shot layout has eight rows in two columns; row 5 merges and the gas row 6 does not.
    ASSERT_EQ(t.Rows(), 8);
    ASSERT_EQ(t.Cols(), 2);
    EXPECT_EQ(t.Row(0), (QStringList{"Property", "Value"}));
    EXPECT_EQ(t.Row(1), (QStringList{"Name", "ss1"}));
    EXPECT_EQ(t.Row(2), (QStringList{"Sampling Date/Time", "5/2/2010"}));
    EXPECT_EQ(t.Row(6), (QStringList{"Gas", c.gasRow}));
    EXPECT_EQ(t.Row(7), (QStringList{"Concentration", c.concentration}));
    EXPECT_TRUE(t.MergeRow(5));
    EXPECT_FALSE(t.MergeRow(6));
    EXPECT_EQ(t.BackColorAt(6, 1), QColor(224, 224, 224));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, SnapShotPreview,
    ::testing::Values(SnapCase{20.9, 0, "CH4", "20.9 %"}, SnapCase{12.5, 1, "CH4", "12.5 ppm"},
                      SnapCase{-118, 0, "CH4", "-----"}, SnapCase{-121, 0, "CH4", "*****"},
                      // No reading: the fifth gas's caption, which the program's own snap shots leave empty.
                      SnapCase{-101, 0, "----(---)", "-----"}, SnapCase{QVariant(), 0, "CH4", "-----"},
                      // A store made elsewhere: a reading beyond a single's range shows its number.
                      SnapCase{1e39, 1, "CH4", "1E+39 ppm"}),
    [](const ::testing::TestParamInfo<SnapCase> &info) {
        // Each case is named from its value, range and expected text, passed through
        // CaseNames::Of.
        return CaseNames::Of(QStringLiteral("%1 range %2 shows %3").arg(info.param.value.isNull() ? QStringLiteral("NULL") : info.param.value.toString()).arg(info.param.range).arg(info.param.concentration));
    });

// ---- Event and history logs ----

class DetailPreview : public LogPreviewTest
{
  protected:
    // Adds a log of this Types and the given number of rows in table, dated May 1, 2, ... so the
    // last row is the newest.
    qint32 EventLog(int types, int events, const char *table)
    {
        const qint32 seq = StoreRows::AddLog({{"Types", types}, {"Names", "ev"}});
        for (int i = 0; i < events; ++i) {
            QVariantMap r{{"RelNo", seq}, {"Dates", Date(2010, 5, 1 + i)}};
            // Power rows alternate Power_Type 0 and 1; the others all carry gas CO with Alarm_Type
            // -104.
            if (types == 7)
                r.insert("Power_Type", i % 2);
            else
                r.insert({{"GasName", "CO"}, {"Alarm_Type", -104}});
            StoreRows::AddRow(table, r);
        }
        return seq;
    }
};

TEST_F(DetailPreview, TenEventsInFullElevenWithASummary)
{
    // Ten events fit in full: a heading and ten rows, newest first.
    const PreviewTable ten = Show(QString::number(EventLog(5, 10, "Alarm_Event")) + " V").table;
    EXPECT_EQ(ten.Rows(), 11);
    EXPECT_EQ(ten.Row(0), (QStringList{"DateTime", "Gas", "Event"}));
    EXPECT_EQ(ten.Row(1), (QStringList{"5/10/2010", "CO", "ALARM"})); // newest first
    EXPECT_EQ(ten.Row(10)[0], "5/1/2010");

    // With eleven events, rows 1–8 hold the eight newest (5/11 down to 5/4), row 9 is blank and
    // row 10 gives the total.
    const PreviewTable eleven = Show(QString::number(EventLog(6, 11, "Trouble_Event")) + " W").table;
    EXPECT_EQ(eleven.Rows(), 11);
    // Trouble events caption their second column "Gas/Body".
    EXPECT_EQ(eleven.Row(0)[1], "Gas/Body");
    EXPECT_EQ(eleven.Row(8)[0], "5/4/2010");
    EXPECT_EQ(eleven.Row(9), (QStringList{"", "", ""}));
    EXPECT_EQ(eleven.Row(10), (QStringList{"...", "Total", "11 Datas"}));
    EXPECT_EQ(eleven.AlignmentAt(0, 2), PreviewTable::Centre);
    EXPECT_EQ(eleven.AlignmentAt(3, 2), PreviewTable::Left);
    EXPECT_FALSE(eleven.MergeRow(0));
}

TEST_F(DetailPreview, PowerEventsAndMissingTables)
{
    const PreviewTable t = Show(QString::number(EventLog(7, 25, "Power_Event")) + " P").table;
    EXPECT_EQ(t.Row(0), (QStringList{"DateTime", "Power"}));
    // The newest row, i = 24, has Power_Type 0 and reads OFF; i = 23 has 1 and reads ON.
    EXPECT_EQ(t.Row(1), (QStringList{"5/25/2010", "OFF"}));
    EXPECT_EQ(t.Row(2), (QStringList{"5/24/2010", "ON"}));
    // With two columns the total shares one cell: "Total 25 Datas".
    EXPECT_EQ(t.Row(10), (QStringList{"...", "Total 25 Datas"}));
    // The sensor-change table is not in this program's databases: header and one empty row.
    const qint32 q = StoreRows::AddLog({{"Types", 8}, {"Names", "q"}});
    // Types 8 under the letter "Q" previews its own table.
    const LogPreview::Result r = Show(QString::number(q) + " Q");
    EXPECT_FALSE(r.setsSelection);
    EXPECT_EQ(r.table.Rows(), 2);
    EXPECT_EQ(r.table.Row(0), (QStringList{"DateTime", "SensorNO", "Gas", "FullScale"}));
    EXPECT_EQ(r.table.AlignmentAt(1, 3), PreviewTable::Centre);
    EXPECT_EQ(r.failure, "") << "a table this program never makes is no failure";
}

// Rows that cannot be read are a failure to report, not an empty log.
TEST_F(DetailPreview, AQueryThatFailsIsReportedNotShownEmpty)
{
    const qint32 events = EventLog(5, 2, "Alarm_Event");
    const qint32 trend = StoreRows::AddLog({{"Types", 1}, {"Names", "iv"}});
    // With Alarm_Event gone, the event preview reports a failure while the trend preview, which
    // reads only Log_Head, still does not.
    ASSERT_TRUE(store.Execute("Drop Table Alarm_Event"));
    EXPECT_NE(Show(QString::number(events) + " V").failure, "");
    EXPECT_EQ(Show(QString::number(trend) + " G").failure, "");
    // With Log_Head renamed, even the trend preview cannot read its row and reports the failure.
    ASSERT_TRUE(store.Execute("Alter Table Log_Head Rename To Log_Head_Gone"));
    EXPECT_NE(Show(QString::number(trend) + " G").failure, "");
}

// Stored values no instrument writes read as values the preview cannot read: no event name, no judge.
TEST_F(DetailPreview, EventCodesAndJudgesOutOfRangeShowAsUnreadable)
{
    const qint32 seq = StoreRows::AddLog({{"Types", 5}, {"Names", "ev"}});
    // Newest first, so row 1 is the -104 row reading ALARM; infinity, 1.2e30 and -7.97e23 each
    // leave the event cell empty.
    const double stored[] = {std::numeric_limits<double>::infinity(), 1.2e+30, -7.97e+23, -104.0};
    for (int i = 0; i < 4; ++i)
        StoreRows::AddRow("Alarm_Event", {{"RelNo", seq}, {"Dates", Date(2010, 5, 1 + i)}, {"GasName", "CO"},
                                          {"Alarm_Type", stored[i]}});
    const PreviewTable t = Show(QString::number(seq) + " V").table;
    ASSERT_EQ(t.Rows(), 5);
    EXPECT_EQ(t.Row(1), (QStringList{"5/4/2010", "CO", "ALARM"}));
    EXPECT_EQ(t.Row(2), (QStringList{"5/3/2010", "CO", ""}));
    EXPECT_EQ(t.Row(3), (QStringList{"5/2/2010", "CO", ""}));
    EXPECT_EQ(t.Row(4), (QStringList{"5/1/2010", "CO", ""}));

    // Bump tests use Types 10 and the letter "b"; an infinite judge shows dashes in column 4.
    QVariantMap bumpHead{{"Types", 10}, {"Names", "bt"}};
    Gas(bumpHead, 1, "CO", true, Ppm(500, 0));
    const qint32 bump = StoreRows::AddLog(bumpHead);
    StoreRows::AddRow("Bump", {{"RelNo", bump}, {"Dates", Date(2010, 2, 1)}, {"Gas1Before", 10}, {"Gas1After", 48},
                               {"Gas1Judge", std::numeric_limits<double>::infinity()}});
    EXPECT_EQ(Show(QString::number(bump) + " b").table.Row(1)[4], "-----");
}

TEST_F(DetailPreview, CalibrationHistoryThreeNewestRecordsAndBumpJudges)
{
    // Gas 2 is disabled and empty; gas 5 is enabled with values, yet its rows show dashes.
    QVariantMap head{{"Types", 3}, {"Names", "ch"}};
    Gas(head, 1, "CO", true, Ppm(500, 0));
    Gas(head, 2, "", false);
    Gas(head, 5, "O2", true, {{"Full", 25}, {"Point", 1}, {"Unit", "%"}});
    const qint32 seq = StoreRows::AddLog(head);
    // Four records on Jan 1–4; Gas1After is 50 + i, so the newest reads 53 ppm.
    for (int i = 0; i < 4; ++i)
        StoreRows::AddRow("cHistory", {{"RelNo", seq}, {"Dates", Date(2010, 1, 1 + i)}, {"Gas1Before", -170},
                                       {"Gas1After", 50 + i}, {"Gas5Before", 20.9}, {"Gas5After", -101}});
    const PreviewTable t = Show(QString::number(seq) + " H").table;
    // Only the three newest records appear, three gas rows each (rows 1–3, 5–7, 9–11); row 13
    // spreads the total of four over the four columns.
    ASSERT_EQ(t.Rows(), 14);
    // A Gas1Before of -170 reads "CAL ON" in the test-result column.
    EXPECT_EQ(t.Row(1), (QStringList{"1/4/2010", "CO(500ppm)", "CAL ON", "53 ppm"}));
    EXPECT_EQ(t.Row(2), (QStringList{"1/4/2010", "----(---)", "-----", "-----"}));
    // The fifth gas's columns hold values, but no history record holds the gas.
    EXPECT_EQ(t.Row(3), (QStringList{"1/4/2010", "----(---)", "-----", "-----"}));
    EXPECT_EQ(t.Row(4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(t.Row(9)[0], "1/2/2010");
    EXPECT_EQ(t.Row(13), (QStringList{"...", "Total", "4", "Datas"}));
    // As in the other previews, value columns are centred and the date and gas columns
    // left-aligned.
    EXPECT_EQ(t.AlignmentAt(5, 2), PreviewTable::Centre);
    EXPECT_EQ(t.AlignmentAt(5, 1), PreviewTable::Left);

    QVariantMap bumpHead{{"Types", 10}, {"Names", "bt"}};
    Gas(bumpHead, 1, "CO", true, Ppm(500, 0));
    Gas(bumpHead, 2, "H2S", true, Ppm(30, 1));
    Gas(bumpHead, 3, "CH4", true, Ppm(100, 0));
    const qint32 bump = StoreRows::AddLog(bumpHead);
    StoreRows::AddRow("Bump", {{"RelNo", bump}, {"Dates", Date(2010, 2, 1)}, {"Gas1Before", -170}, {"Gas1After", 48},
                               {"Gas1Judge", 2}, {"Gas2Before", -101}, {"Gas2Judge", 2}, {"Gas3Before", 10},
                               {"Gas3Judge", 1}});
    const PreviewTable b = Show(QString::number(bump) + " b").table;
    // One bump record gives a heading and six gas rows; only gas 1 holds values.
    ASSERT_EQ(b.Rows(), 7);
    EXPECT_EQ(b.Row(0), (QStringList{"DateTime", "Gas", "Test Result", "Concentration", "Judge"}));
    // Judge 2 reads "PASS" for gas 1.
    EXPECT_EQ(b.Row(1), (QStringList{"2/1/2010", "CO(500ppm)", "CAL ON", "48 ppm", "PASS"}));
    // Gases 2 and 3 have stored judges, but no bump-test record holds them.
    EXPECT_EQ(b.Row(2)[4], "-----");
    EXPECT_EQ(b.Row(3)[4], "-----");
    EXPECT_EQ(b.Row(4), (QStringList{"2/1/2010", "----(---)", "-----", "-----", "-----"}));
}

} // namespace
