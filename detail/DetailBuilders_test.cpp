// The detail window's table, graph and export text built from alarm trends made in memory.
#include "logview/ExportText.h"
#include "logview/TrendExport.h"
#include "logview/TrendTables.h"
#include "detail/DetailTable.h"
#include "graph/uclQlmGraph.h"
#include "grid/Grid.h"
#include "logview/AlarmTrendGraph.h"
#include "testsupport/AlarmInMemory.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// Collects the text of every column of one grid row, so whole rows can be compared at once.
QStringList GridRowTexts(const Grid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}
} // namespace

// ---- Table and summary ----

TEST(DetailTable, ReadingsShowTheirUnitOrTheirStateAndAMissingSlotShowsNoValue)
{
    clsAlarm record;
    // Six samples, one for each of rows 1 to 6: ordinary, at full scale, just above it, below
    // zero, the no-value mark -101, and -121.
    SetUpAlarm(record, {12.5f, 100.0f, 100.04f, -5.0f, -101.0f, -121.0f});
    Grid browse;
    browse.resize(600, 400);
    DetailTable::FillData(browse, record);
    ASSERT_EQ(browse.Rows(), 7);
    EXPECT_EQ(GridRowTexts(browse, 0), (QStringList{"No", "Date/Time", "CH4(100.0ppm)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(GridRowTexts(browse, 1), (QStringList{"1", "5/31/2024 1:00:00 PM", "12.5 %LEL", "-----", "-----", "-----"}));
    // At the full scale the number stands; above it and below 0 the reading is out of range.
    EXPECT_EQ(browse.TextMatrix(2, 2), "100.0 %LEL");
    EXPECT_EQ(browse.TextMatrix(3, 2), "100.0 %LEL"); // rounds to the full scale
    // Row 4 holds -5.0, row 5 holds the no-value -101 shown as dashes, and row 6 holds -121 shown
    // as stars.
    EXPECT_EQ(browse.TextMatrix(4, 2), "OVER");
    EXPECT_EQ(browse.TextMatrix(5, 2), "-----");
    EXPECT_EQ(browse.TextMatrix(6, 2), "*****");
    // Six samples two seconds apart put the last one 10 seconds after the first.
    EXPECT_EQ(browse.TextMatrix(6, 1), "5/31/2024 1:00:10 PM");
    // Of the three columns for unnamed slots, only column 3 is expected to stay visible.
    EXPECT_TRUE(browse.ColHidden(4));
    EXPECT_TRUE(browse.ColHidden(5));
    EXPECT_FALSE(browse.ColHidden(3));
}

TEST(DetailTable, SummaryHoldsThePropertiesAndThePointsOfTheEnabledGasOnly)
{
    clsAlarm record;
    SetUpAlarm(record, Ramp(3));
    Grid summary;
    DetailTable::FillSummary(summary, record);
    // A heading row and ten property rows, with one Property column and four Value columns.
    ASSERT_EQ(summary.Rows(), 11);
    ASSERT_EQ(summary.Cols(), 5);
    EXPECT_EQ(GridRowTexts(summary, 0), (QStringList{"Property", "Value", "Value", "Value", "Value"}));
    // The name is repeated in every value cell of its row.
    EXPECT_EQ(GridRowTexts(summary, 1), (QStringList{"Name", "AL31130000_SN1", "AL31130000_SN1", "AL31130000_SN1", "AL31130000_SN1"}));
    EXPECT_EQ(summary.TextMatrix(2, 1), "5/31/2024 1:12:00 PM");
    EXPECT_EQ(summary.TextMatrix(3, 4), "SN1");
    EXPECT_EQ(summary.TextMatrix(6, 1), "3");
    EXPECT_EQ(summary.TextMatrix(7, 0), "Interval Time (sec)");
    EXPECT_EQ(summary.TextMatrix(7, 1), "2");
    EXPECT_EQ(GridRowTexts(summary, 9), (QStringList{"Warning", "10.0 ppm", "-----", "-----", "-----"}));
    EXPECT_EQ(GridRowTexts(summary, 10), (QStringList{"Alarm", "20.0 ppm", "-----", "-----", "-----"}));
    // Row 8 is shaded only in its value cells, not in the property column.
    EXPECT_EQ(summary.CellBackColorAt(8, 1), QColor(224, 224, 224));
    EXPECT_FALSE(summary.CellBackColorAt(8, 0).isValid());
    EXPECT_TRUE(summary.ColHidden(3));
    EXPECT_TRUE(summary.ColHidden(4));
    EXPECT_FALSE(summary.ColHidden(2));
    EXPECT_TRUE(summary.MergeRow(7));
    EXPECT_FALSE(summary.MergeRow(8));

    // Once this call changes slot 0's gas-list entry, its warning cell falls back to dashes.
    record.setGasListInfo(0, 10, false);
    DetailTable::FillSummary(summary, record);
    EXPECT_EQ(summary.TextMatrix(9, 1), "-----");
}

struct AlarmMoment {
    int samples;
    bool rowMarked;   // the table marks row 361 once the trend holds sample 360
    bool flagged;     // the graph flags it only when the trend reaches past it (362 samples or more)
};

class DetailAlarmRow : public ::testing::TestWithParam<AlarmMoment> {};

TEST_P(DetailAlarmRow, TheAlarmMomentIsRedInTheTableAndFlaggedInTheGraphPastIt)
{
    const AlarmMoment p = GetParam();
    const bool marked = p.rowMarked;
    clsAlarm record;
    SetUpAlarm(record, Ramp(p.samples));
    Grid browse;
    browse.resize(600, 400);
    DetailTable::FillData(browse, record);
    uclQlmGraph graph;
    graph.Load(AlarmTrendGraph::Build(record, {true, false}));
    // Rows() is checked first because with 360 samples the grid has only rows 0 to 360, so row 361
    // does not exist.
    EXPECT_EQ(browse.Rows() > 361 && browse.CellBackColorAt(361, 1) == QColor(255, 0, 0), marked);
    // Event 1000 at sample 360 carries the Alarm flag only in the 362- and 720-sample cases.
    EXPECT_EQ(graph.EventFlag(1000, 360), p.flagged ? QStringLiteral("Alarm") : QString());
    if (marked) {
        EXPECT_EQ(browse.CellBackColorAt(361, 5), QColor(255, 0, 0));
        // Only the sample cells of the alarm row turn red: not its number cell, and not the row
        // above.
        EXPECT_FALSE(browse.CellBackColorAt(361, 0).isValid());
        EXPECT_FALSE(browse.CellBackColorAt(360, 1).isValid());
        EXPECT_EQ(browse.TextMatrix(361, 0), "361");
        // The alarm row stands in the view, near its middle.
        EXPECT_LE(browse.TopRow(), 361);
        EXPECT_GE(browse.BottomRow(), 361);
    }
}

// Counts around the boundary: nothing marked, table only, both, and both with the alarm row well
// inside the trend.
INSTANTIATE_TEST_SUITE_P(SampleCounts, DetailAlarmRow,
                         ::testing::Values(AlarmMoment{360, false, false}, AlarmMoment{361, true, false},
                                           AlarmMoment{362, true, true}, AlarmMoment{720, true, true}),
    [](const ::testing::TestParamInfo<AlarmMoment> &info) {
        return CaseNames::Of(QStringLiteral("%1 samples").arg(info.param.samples));
    });

TEST(DetailTable, TheTopRowCentresTheAlarmRowHalvesToEven)
{
    // Ties go to the even neighbour, so 351.5 rounds up to 352 while 350.5 rounds down to 350.
    EXPECT_EQ(TrendTables::AlarmTopRow(20), 352);
    EXPECT_EQ(TrendTables::AlarmTopRow(21), 352); // 351.5 -> 352
    EXPECT_EQ(TrendTables::AlarmTopRow(23), 350); // 350.5 -> 350
}

// ---- Graph ----

TEST(DetailGraph, SeriesNumbersAreSlotNumbersAlsoWhenSlotZeroHasNoName)
{
    // Runs once with a named slot 0 and once with an empty name, to show the series keeps its
    // number either way.
    for (const QString &name : {QStringLiteral("CH4"), QString()}) {
        clsAlarm record;
        SetUpAlarm(record, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
        record.setGasListInfo(0, 0, name);
        uclQlmGraph graph;
        graph.Load(AlarmTrendGraph::Build(record, {}));
        // Four series with five samples each; valueY(0, 4) is the fifth sample of slot 0.
        ASSERT_EQ(graph.SampleDataCount(), 4) << name.toStdString();
        EXPECT_EQ(graph.ValueName(0), name);
        EXPECT_EQ(graph.ValueName(1), "");
        EXPECT_FLOAT_EQ(graph.valueY(0, 4), 5.0f);
        EXPECT_TRUE(graph.SampleVisible(0));
        EXPECT_FALSE(graph.SampleVisible(1));
        EXPECT_EQ(graph.FormatY(0), "##0.0");
        EXPECT_EQ(graph.FormatY(1), "##0");
    }
}

TEST(DetailGraph, TitlesNameTheLogAndItsTimeSpanAndASecondLoadStartsAfresh)
{
    clsAlarm record;
    SetUpAlarm(record, Ramp(400));
    uclQlmGraph graph;
    graph.Load(AlarmTrendGraph::Build(record, {true, true}));
    EXPECT_EQ(graph.TitleTop(), "Data Browse (AL31130000_SN1) - Alarm Trend");
    // 400 samples two seconds apart span 399 * 2 = 798 seconds, so the last one falls at 13:13:18.
    EXPECT_EQ(graph.TitleBottom(), "Sampling Date/Time: 31-May-24 13:00:00 to 31-May-24 13:13:18");
    EXPECT_EQ(graph.SampleCount(), 400);
    EXPECT_TRUE(graph.EventVisible(1000));

    SetUpAlarm(record, Ramp(10));
    // The second load uses empty options and ten samples; the count, the absent alarm flag and the
    // four series show that nothing of the first load remains.
    graph.Load(AlarmTrendGraph::Build(record, {}));
    EXPECT_EQ(graph.SampleCount(), 10);
    EXPECT_EQ(graph.EventFlag(1000, 360), "");
    EXPECT_EQ(graph.SampleDataCount(), 4);
}

// ---- Export text ----

QString AlarmExport(const clsAlarm &record, const QString &separator, bool unitColumn)
{
    // Builds export options with only the separator and the unit-column switch set.
    TrendExport::Options options;
    options.separator = separator;
    options.unitColumn = unitColumn;
    return TrendExport::AlarmText(record, options);
}

TEST(DetailExport, CommaFileTypeKeepsReadingAndUnitInOneField)
{
    clsAlarm record;
    SetUpAlarm(record, {12.5f, 120.0f, -121.0f});
    const QString text = AlarmExport(record, ",", false);
    // Lines end in CR LF, and a blank line separates the summary from the sample table. Dates use
    // year/month/day with a 24-hour clock, and 120 shows OVER and -121 shows stars, as in the
    // table.
    EXPECT_EQ(text, "VQ-3500 Data Sample (Alarm Trend)\r\n"
                    "Property,Value\r\n"
                    "Name,AL31130000_SN1\r\n"
                    "Alarm Date/Time,2024/05/31 13:12:00\r\n"
                    "Serial No.,SN1\r\n"
                    "Station ID,ST-7\r\n"
                    "User ID,USER1\r\n"
                    "Data Count,3\r\n"
                    "Interval Time (sec),2\r\n"
                    "Gas,Warning,Alarm\r\n"
                    "CH4(100.0ppm),10.0 ppm,20.0 ppm\r\n"
                    "----(---),-----,-----\r\n"
                    "\r\n"
                    "No,Date/Time,CH4(100.0ppm),----(---)\r\n"
                    "1,2024/05/31 13:00:00,12.5 %LEL,-----\r\n"
                    "2,2024/05/31 13:00:02,OVER,-----\r\n"
                    "3,2024/05/31 13:00:04,*****,-----\r\n");
}

TEST(DetailExport, UnitFileTypesPutTheUnitInAFieldOfItsOwnAndTabTypeSeparatesByTab)
{
    clsAlarm record;
    SetUpAlarm(record, {12.5f});
    QStringList lines = AlarmExport(record, ",", true).split("\r\n");
    // Index 13 is the table heading, after twelve summary lines and the blank one; the CH4 heading
    // is followed by an empty unit heading.
    EXPECT_EQ(lines[13], "No,Date/Time,CH4(100.0ppm),,----(---)");
    // The reading and its unit sit in separate fields, with the unit keeping its leading space,
    // and the unnamed slot leaves an empty unit field at the end.
    EXPECT_EQ(lines[14], "1,2024/05/31 13:00:00,12.5, %LEL,-----,");
    lines = AlarmExport(record, "\t", false).split("\r\n");
    EXPECT_EQ(lines[14], "1\t2024/05/31 13:00:00\t12.5 %LEL\t-----");

    // Export type 2 is the tab type; types 3 and 4 both use commas and differ only in the unit
    // column.
    EXPECT_EQ(ExportText::OptionsOf(2).separator, "\t");
    for (int type : {1, 3, 4, 5})
        EXPECT_EQ(ExportText::OptionsOf(type).separator, ",");
    EXPECT_FALSE(ExportText::OptionsOf(3).unitColumn);
    EXPECT_TRUE(ExportText::OptionsOf(4).unitColumn);
}

// A German default locale for the test, the shared test main's afterwards.
class GermanLocale : public ::testing::Test
{
  protected:
    // m_saved was built from the default locale when the fixture was constructed, before this
    // change, so TearDown can put it back.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

  private:
    const QLocale m_saved;
};

TEST_F(GermanLocale, ExportFieldsHoldingTheSeparatorOrAQuoteAreQuotedAndNumbersUseAPoint)
{
    clsAlarm record;
    SetUpAlarm(record, {7.5f}, QStringLiteral("Tank 3, \"north\""));
    const QStringList lines = AlarmExport(record, ",", false).split("\r\n");
    // The field holds a comma and quotes, so it is quoted whole and each inner quote is doubled.
    EXPECT_EQ(lines[2], "Name,\"Tank 3, \"\"north\"\"\"");
    // German writes decimals with a comma, yet the reading keeps its point.
    EXPECT_EQ(lines[14], "1,2024/05/31 13:00:00,7.5 %LEL,-----");
}

TEST(DetailExport, ATrendWithoutSamplesEndsAfterTheHeading)
{
    clsAlarm record;
    SetUpAlarm(record, {});
    const QStringList lines = AlarmExport(record, ",", false).split("\r\n");
    // With no samples, the text stops after the heading at index 13.
    ASSERT_EQ(lines.size(), 15); // 14 lines and the empty rest after the last line end
    EXPECT_EQ(lines[7], "Data Count,0");
    EXPECT_EQ(lines[13], "No,Date/Time,CH4(100.0ppm),----(---)");
}
