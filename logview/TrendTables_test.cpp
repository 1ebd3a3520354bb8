// The trend kinds' summary and data grids, built from records filled in place.
#include "logview/TrendSummaries.h"
#include "logview/TrendTables.h"

#include "core/DateValue.h"
#include "core/ProgramSwitches.h"
#include "core/modGasCommon.h"
#include "grid/TableData.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"
#include "testsupport/TempDatabase.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{
// Every test moment falls on 6 May 2024 at 8 o'clock. The optional from fromParts is dereferenced,
// so the parts must form a valid date. TableTime(0, 10) reads "5/6/2024 8:00:10 AM" under the
// US-English locale that SetUp sets.
DateValue TableTime(int minute, int second = 0)
{
    return *DateValue::fromParts(2024, 5, 6, 8, minute, second);
}

// Returns the cell texts of one row, from column 0 on. This overload serves the summary; the next
// one serves the built trend table through its shared pointer.
QStringList Row(const TableData &t, int row)
{
    return t.RowTexts(row);
}

QStringList Row(const std::shared_ptr<const TableData> &t, int row)
{
    return t->RowTexts(row);
}

// Gas 0 as a methane sensor of 100 %LEL with one decimal place.
void Methane(clsLogRecord &record, float ratio = 0)
{
    // Writes gas slot 0 only, so the other three gas columns keep their cleared values, which the
    // tests expect as "----(---)" and "-----". The ratio is 0 unless a test passes one, as the
    // range-change test does with 1.
    const auto set = [&](int field, const QVariant &v) { record.setGasListInfo(0, field, v); };
    set(GasInfoField::Name, QStringLiteral("CH4"));
    set(GasInfoField::Full, 100.0f);
    set(GasInfoField::Point, 1);
    set(GasInfoField::Unit, QStringLiteral("%LEL"));
    set(GasInfoField::Enable, true);
    set(GasInfoField::Warning, 10.0f);
    set(GasInfoField::Alarm, 50.0f);
    set(GasInfoField::Ratio, ratio);
}

// Each test starts from a cleared interval log described by Describe and an empty temporary
// database. The table and the summary are filled only by Build, or by the summary calls a test
// makes itself.
class TrendTablesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Dates and numbers are compared as text, so the locale is fixed before anything is
        // formatted. TearDown puts the system locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        log.ClearDatas();
        Describe();
    }
    // The log's header and gas as the tests expect them.
    void Describe()
    {
        Methane(log);
        log.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("INT0001"));
        log.setGasBaseInfo(BaseInfoField::Dates, VariantValues::FromDate(TableTime(0)));
        log.setGasBaseInfo(BaseInfoField::SerialNo, QStringLiteral("SN-1"));
        // The interval of 10 is what the summary's row 7 shows.
        log.setGasBaseInfo(BaseInfoField::Interval, 10);
    }
    // The end date comes only from the store: the log is stored with it (and no trend file) and loaded.
    void StoreWithLast(const DateValue &last)
    {
        // The Log_Head row carries type 1, an empty name, and the start and end moments as stored
        // values. No trend file is written, so ReLoad brings only the header.
        ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, Dates, Last) "
                                              "Values (1, 1, '', ?, ?);"),
                               {TableTime(0).value(), last.value()}));
        log.setSeqNo(1);
        // ReLoad replaces the record's header from the store, so Describe runs again afterwards to
        // put the test's header and gas back. Last, which Describe does not set, stays as stored.
        ASSERT_TRUE(log.ReLoad()) << log.LastFailure().toStdString();
        Describe();
    }
    void TearDown() override
    {
        // Restoring the switches keeps a debug mode set by one test out of the next.
        QLocale::setDefault(QLocale::system());
        ProgramSwitches::SetAtStart({});
    }
    // Samples and events go to gas slot 0, and each event carries TableTime(0) as its last
    // argument.
    void Sample(int minute, int second, float value) { log.AddValue(0, TableTime(minute, second), value); }
    void Event(int minute, int second, int code) { log.AddEvents(0, TableTime(minute, second), code, TableTime(0)); }
    void Build()
    {
        // TrendSummary fills the whole summary first, and FinishSummary then writes its count and
        // date-range rows into it. The table's extent therefore decides those rows.
        summary = TextTable();
        TrendSummaries::TrendSummary(summary, log, 1);
        // DebugMode is read at each Build, so switching it in a test and building again gives the
        // other table.
        const TrendTables::IntervalTrendTable built = TrendTables::IntervalTable(log, ProgramSwitches::DebugMode());
        built.FinishSummary(summary);
        table = built.table;
    }

    TempDatabase db;
    clsInterval log;
    TextTable summary;
    std::shared_ptr<const TableData> table;
};
} // namespace

TEST_F(TrendTablesTest, TrendSummaryShowsTheFirstGasStatisticsWithItsMinimum)
{
    const auto set = [&](int field, const QVariant &v) { log.setGasListInfo(0, field, v); };
    set(GasInfoField::Avr, 12.34f);
    set(GasInfoField::Max, 150.0f);
    set(GasInfoField::MaxDate, VariantValues::FromDate(TableTime(1, 20)));
    set(GasInfoField::Min, 0.5f);
    set(GasInfoField::MinDate, VariantValues::FromDate(TableTime(2, 5)));
    // One sample and one event make Data Count 2 even without Build, so the summary alone counts
    // events as well as samples.
    Sample(0, 0, 1);
    Event(0, 5, -104);
    TrendSummaries::TrendSummary(summary, log, 1);

    // The 16 by 5 grid holds a property column and one value column for each of the four gas
    // slots.
    ASSERT_EQ(summary.Rows(), 16);
    ASSERT_EQ(summary.Cols(), 5);
    EXPECT_EQ(Row(summary, 0), (QStringList{"Property", "Value", "Value", "Value", "Value"}));
    // With no Last date, the range keeps its "to " with an empty end.
    EXPECT_EQ(Row(summary, 2)[1], "5/6/2024 8:00:00 AM to ") << "a log without an end date";
    EXPECT_EQ(Row(summary, 6), (QStringList{"Data Count", "2", "2", "2", "2"}));
    EXPECT_EQ(Row(summary, 7)[1], "10");
    EXPECT_EQ(Row(summary, 8), (QStringList{"Gas", "CH4(100.0%LEL)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(Row(summary, 9), (QStringList{"Avg", "12.3 %LEL", "-----", "-----", "-----"}));
    // The maximum of 150 lies above the full scale of 100, so it reads OVER instead of a number.
    EXPECT_EQ(Row(summary, 10), (QStringList{"Max", "OVER", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 11), (QStringList{"Max Date/Time", "05/06 08:01:20", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 12), (QStringList{"Min", "0.5 %LEL", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 13), (QStringList{"Min Date/Time", "05/06 08:02:05", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 14), (QStringList{"Warning", "10.0 %LEL", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 15), (QStringList{"Alarm", "50.0 %LEL", "-----", "-----", "-----"}));

    // Only the last two gas columns are hidden. Summary column c matches table column c + 1, so
    // the trend table hides its columns 4 and 5 for the same slots.
    EXPECT_TRUE(summary.ColHidden(3));
    EXPECT_TRUE(summary.ColHidden(4));
    EXPECT_FALSE(summary.ColHidden(2));
    // The gas-name row is shaded in its value cells only; the property column keeps no colour.
    EXPECT_EQ(summary.CellBackColorAt(8, 1), QColor(224, 224, 224));
    EXPECT_FALSE(summary.CellBackColorAt(8, 0).isValid());
    // The expected codes show the heading and reading rows sharing one alignment, and the date and
    // text rows sharing another.
    EXPECT_EQ(summary.Alignment(0, 2), 4);
    EXPECT_EQ(summary.Alignment(5, 1), 1);
    EXPECT_EQ(summary.Alignment(10, 1), 4);
    EXPECT_EQ(summary.Alignment(11, 1), 1);
    EXPECT_EQ(summary.Alignment(13, 2), 1);
    // The interval row is merged across its columns; the gas row, with one name per gas, is not.
    EXPECT_TRUE(summary.MergeRow(7));
    EXPECT_FALSE(summary.MergeRow(8));
}

// A NULL full scale (read as NoValue) shows no reading: the samples, and the average, maximum and
// minimum alike, with their dates; the alarm points, no readings, keep their numbers.
TEST_F(TrendTablesTest, WithoutAFullScaleNoStatisticReadsAsANumber)
{
    const auto set = [&](int field, const QVariant &v) { log.setGasListInfo(0, field, v); };
    set(GasInfoField::Full, double(modGasCommon::NoValue));
    set(GasInfoField::Avr, 12.34f);
    set(GasInfoField::Max, 20.0f);
    set(GasInfoField::MaxDate, VariantValues::FromDate(TableTime(1, 20)));
    set(GasInfoField::Min, 5.0f);
    set(GasInfoField::MinDate, VariantValues::FromDate(TableTime(2, 5)));
    Sample(0, 0, 5);
    Sample(0, 10, 20);
    Build();

    EXPECT_EQ(Row(summary, 9), (QStringList{"Avg", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 10), (QStringList{"Max", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 11), (QStringList{"Max Date/Time", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 12), (QStringList{"Min", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 13), (QStringList{"Min Date/Time", "-----", "-----", "-----", "-----"}));
    // The warning point is not a reading, so it keeps its number.
    EXPECT_EQ(Row(summary, 14), (QStringList{"Warning", "10.0 %LEL", "-----", "-----", "-----"}));
    // The samples of 5 and 20 show dashes, the same as the statistics.
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "5/6/2024 8:00:00 AM", "-----", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"2", "5/6/2024 8:00:10 AM", "-----", "-----", "-----", "-----"}));
}

TEST_F(TrendTablesTest, TrendSummaryOfADisabledGasWithoutStatistics)
{
    // The stored Last date of 8:30 gives the range its end.
    StoreWithLast(TableTime(30));
    log.setGasListInfo(0, GasInfoField::Enable, false);
    // Type 9 gives the bar-hole summary, whose Data Count row is all dashes. The export of kind 9
    // shows the same "-----,-----" line.
    TrendSummaries::TrendSummary(summary, log, 9);
    EXPECT_EQ(Row(summary, 2)[1], "5/6/2024 8:00:00 AM to 5/6/2024 8:30:00 AM");
    EXPECT_EQ(Row(summary, 6), (QStringList{"-----", "-----", "-----", "-----", "-----"})) << "a bar hole";
    // Rows 9 to 15, from the average through the alarm point, all read "-----" for the disabled
    // gas.
    for (int r = 9; r <= 15; ++r)
        EXPECT_EQ(summary.TextMatrix(r, 1), "-----") << r;
}

TEST_F(TrendTablesTest, AlarmTrendSummaryShowsTheAlarmPoints)
{
    // The alarm test uses a fresh alarm record of its own, not the fixture's interval log.
    clsAlarm alarm;
    alarm.ClearDatas();
    Methane(alarm);
    alarm.setGasBaseInfo(BaseInfoField::Dates, VariantValues::FromDate(TableTime(3)));
    alarm.setDataCount(720);
    TrendSummaries::AlarmSummary(summary, alarm);
    // The alarm summary has no average, maximum or minimum rows, which is why it has 11 rows and
    // Warning and Alarm move up to rows 9 and 10.
    ASSERT_EQ(summary.Rows(), 11);
    // The alarm moment is repeated in every gas column.
    EXPECT_EQ(Row(summary, 2), (QStringList{"Alarm Date/Time", "5/6/2024 8:03:00 AM", "5/6/2024 8:03:00 AM",
                                            "5/6/2024 8:03:00 AM", "5/6/2024 8:03:00 AM"}));
    EXPECT_EQ(Row(summary, 6)[1], "720");
    EXPECT_EQ(Row(summary, 9), (QStringList{"Warning", "10.0 %LEL", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(summary, 10), (QStringList{"Alarm", "50.0 %LEL", "-----", "-----", "-----"}));
    EXPECT_EQ(summary.CellBackColorAt(8, 2), QColor(224, 224, 224));
    EXPECT_EQ(summary.Alignment(9, 1), 4);
}

TEST_F(TrendTablesTest, SamplesAndEventsInTimeOrderWithStateColours)
{
    // The second sample and the ALARM event share 8:00:10. The -101 event belongs to the other gas
    // only, so its gas-0 cells stay empty.
    Sample(0, 0, 12.5f);
    Sample(0, 10, 150.0f);
    Event(0, 10, -104);
    Event(0, 15, -101 /* an event of the other gas only */);
    Sample(0, 20, modGasCommon::NoValue);
    Build();

    // The 6 rows are the heading, three samples and two events.
    ASSERT_EQ(table->Rows(), 6);
    EXPECT_EQ(Row(table, 0), (QStringList{"No", "Date/Time", "CH4(100.0%LEL)", "----(---)", "----(---)", "----(---)"}));
    EXPECT_EQ(Row(table, 1), (QStringList{"1", "5/6/2024 8:00:00 AM", "12.5 %LEL", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"2", "5/6/2024 8:00:10 AM", "OVER", "-----", "-----", "-----"}));
    EXPECT_EQ(Row(table, 3), (QStringList{"3", "5/6/2024 8:00:10 AM", "ALARM", "", "", ""})) << "the sample comes first";
    EXPECT_EQ(Row(table, 4), (QStringList{"4", "5/6/2024 8:00:15 AM", "", "", "", ""}));
    EXPECT_EQ(Row(table, 5)[2], "-----");
    // The ALARM cell is red and carries alignment code 1. A plain reading cell carries -1, and its
    // column carries 4.
    EXPECT_EQ(table->BackColor(3, 2), QColor(255, 0, 0));
    EXPECT_EQ(table->Alignment(3, 2), 1) << "a coloured state stands at the left";
    EXPECT_FALSE(table->BackColor(4, 2).isValid());
    EXPECT_EQ(table->Alignment(1, 2), -1);
    EXPECT_EQ(table->ColAlignment(2), 4);
    EXPECT_EQ(table->ColAlignment(1), 1);
    EXPECT_TRUE(table->ColHidden(4));
    EXPECT_TRUE(table->ColHidden(5));
    // After FinishSummary the count is 5: three samples and two listed events.
    EXPECT_EQ(Row(summary, 6)[1], "5");
    // Each row's moment as the trend holds it (what the alarm-trend search starts from); none for the heading.
    EXPECT_EQ(table->RowTime(3)->toYmdHms(), "2024/05/06 08:00:10");
    EXPECT_EQ(table->RowTime(4)->toYmdHms(), "2024/05/06 08:00:15");
    EXPECT_FALSE(table->RowTime(0).has_value());
}

TEST_F(TrendTablesTest, ARangeChangeShowsTheFirstGasReadingInTheNewUnit)
{
    // The ratio is 1 this time. Per the inline note, slot 4 holds the first gas's reading in %LEL
    // terms.
    Methane(log, 1.0f);
    log.AddValue(4, TableTime(0, 0), 99.0f); // slot 4 holds what the first gas read in %LEL terms
    Sample(0, 0, 40.0f);
    // Here -175 and -174 are the range changes: the sample after -175 reads in vol%, and the one
    // after -174 reads in ppm.
    Event(0, 5, -175);
    Sample(0, 10, 2.5f);
    log.AddValue(4, TableTime(0, 10), 50.0f);
    Event(0, 15, -174);
    Sample(0, 20, 20.0f);
    Build();

    ASSERT_EQ(table->Rows(), 4) << "range changes take no row";
    EXPECT_EQ(Row(table, 1).mid(0, 3), (QStringList{"1", "5/6/2024 8:00:00 AM", "40.0 %LEL"}));
    EXPECT_EQ(Row(table, 2).mid(0, 3), (QStringList{"2", "5/6/2024 8:00:10 AM", "2.5 vol%"}));
    EXPECT_EQ(Row(table, 3).mid(0, 3), (QStringList{"3", "5/6/2024 8:00:20 AM", "20.0 ppm"}));
    EXPECT_EQ(Row(summary, 6)[1], "3");

    // With debug mode on, the two range changes get rows as well, giving 4 + 2 = 6. The -175 row
    // at 8:00:05 shows "vol" without colour.
    ProgramSwitches::SetAtStart({.debugMode = true});
    Build();
    ASSERT_EQ(table->Rows(), 6);
    EXPECT_EQ(Row(table, 2).mid(0, 3), (QStringList{"2", "5/6/2024 8:00:05 AM", "vol"}));
    EXPECT_FALSE(table->BackColor(2, 2).isValid());
    EXPECT_EQ(Row(table, 3)[2], "2.5 vol%");
}

TEST_F(TrendTablesTest, AFailureAfterTheFirstSampleEndsTheTableAndTheDateRange)
{
    StoreWithLast(TableTime(30));
    Event(0, 0, -132); // before any sample: listed, the table goes on
    Sample(0, 5, 1.0f);
    Sample(0, 10, 2.0f);
    // This -132 follows the first sample, so the table ends here. The -103 in the same second is
    // still listed; the 8:00:20 sample and the 8:00:25 -104 are not.
    Event(0, 10, -132);
    Event(0, 10, -103); // later in the same second: still listed
    Sample(0, 20, 3.0f);
    Event(0, 25, -104);
    Build();

    // The heading plus 7 entries (3 samples and 4 events) make 8 rows. Rows 6 and 7 stay blank but
    // still count, so the summary shows 7.
    ASSERT_EQ(table->Rows(), 8) << "every row counted, the ones after the end left empty";
    EXPECT_EQ(Row(table, 1).mid(0, 3), (QStringList{"1", "5/6/2024 8:00:00 AM", "Fail(Sen.)"}));
    EXPECT_EQ(Row(table, 2).mid(0, 3), (QStringList{"2", "5/6/2024 8:00:05 AM", "1.0 %LEL"}));
    EXPECT_EQ(Row(table, 4)[2], "Fail(Sen.)");
    EXPECT_EQ(Row(table, 5)[2], "WARNING");
    EXPECT_EQ(Row(table, 6), (QStringList{"", "", "", "", "", ""}));
    // The range ends at the failure's 8:00:10 instead of the stored 8:30.
    EXPECT_EQ(Row(summary, 2)[1], "5/6/2024 8:00:00 AM to 5/6/2024 8:00:10 AM");
    EXPECT_EQ(Row(summary, 6)[1], "7");
}

// Times no clock reaches (a store from elsewhere) neither end the table nor move its end.
TEST_F(TrendTablesTest, EventTimesFarOutOfRangeAreListedAndEndNothing)
{
    Sample(0, 5, 1.0f);
    // The two event moments lie far before and far after any date the formatter shows, so their
    // date cells are empty. They still sort first and last among the rows.
    log.AddEvents(0, DateValue(-7.97e+23), -132, TableTime(0));
    Sample(0, 10, 2.0f);
    log.AddEvents(0, DateValue(8.64e+304), -132, TableTime(0));
    Build();

    // The table has 5 rows and a count of 4: the late -132 follows a sample but does not end the
    // table.
    ASSERT_EQ(table->Rows(), 5);
    EXPECT_EQ(Row(table, 1).mid(0, 3), (QStringList{"1", "", "Fail(Sen.)"}));
    EXPECT_EQ(Row(table, 2).mid(0, 3), (QStringList{"2", "5/6/2024 8:00:05 AM", "1.0 %LEL"}));
    EXPECT_EQ(Row(table, 3).mid(0, 3), (QStringList{"3", "5/6/2024 8:00:10 AM", "2.0 %LEL"}));
    EXPECT_EQ(Row(table, 4).mid(0, 3), (QStringList{"4", "", "Fail(Sen.)"}));
    EXPECT_EQ(Row(summary, 6)[1], "4");
}

TEST_F(TrendTablesTest, AlarmTrendMarksAndCentresItsMiddleSample)
{
    clsAlarm alarm;
    alarm.ClearDatas();
    Methane(alarm);
    alarm.setDataCount(720);
    // The loop writes 720 samples five seconds apart, and only index 360 reads 55, above the alarm
    // point of 50. Sample i sits in row i + 1, so it lands in row 361 at 8:00:00 + 360 × 5 s =
    // 8:30:00.
    for (int i = 0; i < 720; ++i) {
        alarm.setDateTimes(i, TableTime(0).addSeconds(i * 5.0));
        alarm.setvalue(0, i, i == 360 ? 55.0f : 1.0f);
    }
    table = TrendTables::AlarmTable(alarm);
    ASSERT_EQ(table->Rows(), 721);
    EXPECT_EQ(Row(table, 361), (QStringList{"361", "5/6/2024 8:30:00 AM", "55.0 %LEL", "-----", "-----", "-----"}));
    // Every cell of row 361 except the number column is red, and the row above it is not.
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(table->BackColor(361, c), QColor(255, 0, 0)) << c;
    EXPECT_FALSE(table->BackColor(361, 0).isValid());
    EXPECT_FALSE(table->BackColor(360, 2).isValid());
    EXPECT_EQ(table->Alignment(361, 2), -1) << "no pass over coloured cells";

    // With 360 samples the rows end at 360, so there is no row 361 to colour.
    alarm.setDataCount(360);
    table = TrendTables::AlarmTable(alarm);
    EXPECT_EQ(table->Rows(), 361);
    for (int r = 1; r < table->Rows(); ++r)
        EXPECT_FALSE(table->BackColor(r, 2).isValid()) << "a table of 361 rows has no red row";
}

TEST(AlarmTopRow, HalfTheViewAboveTheAlarmRowHalvesToEven)
{
    // The result is 362 minus half the bottom row, with halves rounded to even: 20 gives 10 and
    // 352; 21 gives 10.5, rounded to 10, and 352; 23 gives 11.5, rounded to 12, and 350; 1 gives
    // 0.5, rounded to 0, and 362.
    EXPECT_EQ(TrendTables::AlarmTopRow(20), 352);
    EXPECT_EQ(TrendTables::AlarmTopRow(21), 352);
    EXPECT_EQ(TrendTables::AlarmTopRow(23), 350);
    EXPECT_EQ(TrendTables::AlarmTopRow(1), 362);
}
