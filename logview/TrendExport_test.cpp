/*
 * Checks the trend export text end to end under a German default locale. An interval-trend fixture
 * with samples, events and a ppm range switch goes through ExportText::MakeExportText for each
 * file type, and the exact lines are compared. The cases cover bar hole, debug rows, a refusing
 * sink or device, and an alarm trend.
 */
#include "logview/ExportText.h"
#include "logview/LogKindViews.h"
#include "logview/TrendExport.h"

#include "core/DateValue.h"
#include "core/ProgramSwitches.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

namespace
{
// All test times fall on the same day and hour; only the minute and second vary.
DateValue ExportTime(int minute, int second)
{
    return *DateValue::fromParts(2024, 3, 15, 9, minute, second);
}

// Numbers in a locale that writes decimal commas: the export keeps its "." whatever the locale.
class TrendExportTest : public ::testing::Test
{
  protected:
    // A locale with decimal commas makes any locale-dependent number show up as a mismatch.
    // Program switches are reset so debug mode stays off unless a test sets it.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        ProgramSwitches::SetAtStart({});
        BuildInterval();
    }
    // Restores the default locale and switches so later tests start plain.
    void TearDown() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ProgramSwitches::SetAtStart({});
    }

    // Four samples of a %LEL gas, an alarm after the second, a switch to ppm, an event row with a
    // state in both slots; the end of the log not known.
    void BuildInterval()
    {
        trend.ClearDatas();
        trend.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("Trend A"));
        trend.setGasBaseInfo(BaseInfoField::Dates, VariantValues::FromDate(ExportTime(0, 0)));
        trend.setGasBaseInfo(BaseInfoField::SerialNo, QStringLiteral("SN-1"));
        trend.setGasBaseInfo(BaseInfoField::StationID, QStringLiteral("ST"));
        trend.setGasBaseInfo(BaseInfoField::UserID, QStringLiteral("US"));
        trend.setGasBaseInfo(BaseInfoField::Interval, 10);
        const QList<std::pair<int, QVariant>> gas = {
            {GasInfoField::Name, QStringLiteral("CH4")},  {GasInfoField::Full, 100.0f},
            {GasInfoField::Point, 1},                     {GasInfoField::Unit, QStringLiteral("%LEL")},
            {GasInfoField::Ratio, 1.0f},                  {GasInfoField::Avr, 20.2f},
            {GasInfoField::Max, 55.5f},                   {GasInfoField::MaxDate, VariantValues::FromDate(ExportTime(0, 10))},
            {GasInfoField::Min, 0.0f},                    {GasInfoField::MinDate, VariantValues::FromDate(ExportTime(0, 0))},
            {GasInfoField::Warning, 10.0f},               {GasInfoField::Alarm, 50.0f},
            {GasInfoField::Enable, true}};
        for (const auto &[field, value] : gas)
            trend.setGasListInfo(0, field, value);
        // The 0:30 sample is expected as ----- in every export.
        trend.AddValue(0, ExportTime(0, 0), 0.0f);
        trend.AddValue(0, ExportTime(0, 10), 55.5f);
        trend.AddValue(0, ExportTime(0, 20), 12.5f);
        trend.AddValue(0, ExportTime(0, 30), -101.0f);
        // The 0:15 event is the switch to ppm: it is hidden without debug mode and makes the 0:20
        // sample read 12.5 ppm. Both 0:25 events end up on one row.
        trend.AddEvents(0, ExportTime(0, 10), -104, ExportTime(0, 0));
        trend.AddEvents(0, ExportTime(0, 15), -174, ExportTime(0, 0));
        trend.AddEvents(0, ExportTime(0, 25), -103, ExportTime(0, 0));
        trend.AddEvents(1, ExportTime(0, 25), -104, ExportTime(0, 0));
    }

    // Builds the export with no file, so the text comes back through the text pointer. The file
    // type picks the separator and the unit column, and debug mode follows the program switch.
    QString Interval(int kind, int fileType)
    {
        QString text;
        const LogSources sources = LogKindViews::SourcesOf(kind, 0, QString(), &trend);
        TrendExport::Options options = ExportText::OptionsOf(fileType);
        options.debugMode = ProgramSwitches::DebugMode();
        EXPECT_TRUE(ExportText::MakeExportText(sources, options, nullptr, &text, nullptr));
        return text;
    }

    clsInterval trend;
};

// Expected header group. The sampling text ends after "to " because the end is unknown, and Data
// Count 7 is four samples plus three event rows. The dashed gas line is the empty slot 1, and an
// empty line closes the block.
const char *const IntervalHeader = "VQ-3500 Data Sample (Interval Trend)\r\n"
                                   "Property,Value\r\n"
                                   "Name,Trend A\r\n"
                                   "Sampling Date/Time,2024/03/15 09:00:00 to \r\n"
                                   "Serial No.,SN-1\r\n"
                                   "Station ID,ST\r\n"
                                   "User ID,US\r\n"
                                   "Data Count,7\r\n"
                                   "Interval Time (sec),10\r\n"
                                   "Gas,Avg,Max,Max Date/Time,Min,Min Date/Time,Warning,Alarm\r\n"
                                   "CH4(100.0%LEL),20.2 %LEL,55.5 %LEL,03/15 09:00:10,0.0 %LEL,03/15 09:00:00,"
                                   "10.0 %LEL,50.0 %LEL\r\n"
                                   "----(---),-----,-----,-----,-----,-----,-----,-----\r\n"
                                   "\r\n";
} // namespace

TEST_F(TrendExportTest, IntervalTrendWritesEveryRowInTimeOrderWithBothEventSlots)
{
    // Six rows: the hidden range change takes no number, the alarm event follows the 0:10 sample
    // at the same time, and the 0:25 row carries a state in each slot.
    EXPECT_EQ(Interval(1, 1).toStdString(), std::string(IntervalHeader) +
                                                "No,Date/Time,CH4(100.0%LEL),----(---)\r\n"
                                                "1,2024/03/15 09:00:00,0.0 %LEL,-----\r\n"
                                                "2,2024/03/15 09:00:10,55.5 %LEL,-----\r\n"
                                                "3,2024/03/15 09:00:10,ALARM,-----\r\n"
                                                "4,2024/03/15 09:00:20,12.5 ppm,-----\r\n"
                                                "5,2024/03/15 09:00:25,WARNING,ALARM\r\n"
                                                "6,2024/03/15 09:00:30,-----,-----\r\n");
}

TEST_F(TrendExportTest, UnitColumnAndTabsMoveEventCellsBehindAnEmptyField)
{
    // File type 2 uses tabs in place of commas.
    const QString tabs = Interval(1, 2);
    EXPECT_TRUE(tabs.contains("\r\n2\t2024/03/15 09:00:10\t55.5 %LEL\t-----\r\n")) << tabs.toStdString();

    // File type 4 splits the unit into its own field, keeping its leading space. Event rows put an
    // empty field before each event cell, and the heading has its empty field after gas 0 only.
    const QString units = Interval(1, 4);
    EXPECT_TRUE(units.endsWith("No,Date/Time,CH4(100.0%LEL),,----(---)\r\n"
                               "1,2024/03/15 09:00:00,0.0, %LEL,-----,\r\n"
                               "2,2024/03/15 09:00:10,55.5, %LEL,-----,\r\n"
                               "3,2024/03/15 09:00:10,,ALARM,,-----\r\n"
                               "4,2024/03/15 09:00:20,12.5, ppm,-----,\r\n"
                               "5,2024/03/15 09:00:25,,WARNING,,ALARM\r\n"
                               "6,2024/03/15 09:00:30,-----,,-----,\r\n"))
        << units.toStdString();
}

TEST_F(TrendExportTest, DebugModeWritesTheRangeChangeRow)
{
    // With debug mode, the 0:15 range change gets row 4 and its code's text, and the following
    // rows number one higher.
    ProgramSwitches::SetAtStart({.debugMode = true});
    EXPECT_TRUE(Interval(1, 1).contains("3,2024/03/15 09:00:10,ALARM,-----\r\n"
                                        "4,2024/03/15 09:00:15,ppm,-----\r\n"
                                        "5,2024/03/15 09:00:20,12.5 ppm,-----\r\n"));
}

TEST_F(TrendExportTest, BarHoleIsTheSummaryAloneEndingInTwoEmptyLines)
{
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // The bar hole is written through a real device to see the extra line end of its final empty
    // line.
    const LogSources sources = LogKindViews::SourcesOf(9, 0, QString(), &trend);
    QString failure;
    ASSERT_TRUE(ExportText::MakeExportText(sources, ExportText::OptionsOf(1), &file, nullptr, &failure));
    std::string expected = IntervalHeader;
    // The first 36 characters are the interval-trend title line and the 12 replaced after it are
    // the Data Count line; both are replaced to give the bar-hole header.
    expected.replace(0, 36, "VQ-3500 Data Sample (Bar Hole)");
    expected.replace(expected.find("Data Count,7"), 12, "-----,-----");
    // The header plus one more line end, from the second empty line the bar-hole branch adds.
    EXPECT_EQ(file.data().toStdString(), expected + "\r\n");
}

TEST_F(TrendExportTest, SummaryAverageAndMaximumOverTheFullScaleReadOverAndALogWithoutStatisticsKeepsItsPoints)
{
    // A maximum above the 100 full scale reads OVER, while a warning of 150 stays a number.
    trend.setGasListInfo(0, GasInfoField::Max, 120.0f);
    trend.setGasListInfo(0, GasInfoField::Warning, 150.0f);
    EXPECT_TRUE(Interval(1, 1).contains("\r\nCH4(100.0%LEL),20.2 %LEL,OVER,03/15 09:00:10,0.0 %LEL,03/15 09:00:00,"
                                        "150.0 %LEL,50.0 %LEL\r\n"));
    // A maximum of -101 dashes out the average, maximum and minimum with their times, but the
    // warning and alarm points remain.
    trend.setGasListInfo(0, GasInfoField::Max, -101.0f);
    EXPECT_TRUE(Interval(1, 1).contains("\r\nCH4(100.0%LEL),-----,-----,-----,-----,-----,150.0 %LEL,50.0 %LEL\r\n"));
}

TEST_F(TrendExportTest, AFileThatRefusesTheWriteStopsTheStream)
{
    int groups = 0;
    // The sink refuses its third group: the header and the first row pass, then the second row is
    // refused and the walk stops.
    const bool written = TrendExport::IntervalText(trend, 1, {}, [&](const QString &) { return ++groups < 3; });
    EXPECT_FALSE(written);
    EXPECT_EQ(groups, 3);

    QBuffer closed; // never opened: every write fails
    const LogSources sources = LogKindViews::SourcesOf(1, 0, QString(), &trend);
    QString failure;
    // A device that will not write makes MakeExportText fail with a non-empty failure text.
    EXPECT_FALSE(ExportText::MakeExportText(sources, {}, &closed, nullptr, &failure));
    EXPECT_FALSE(failure.isEmpty());
}

TEST(AlarmTrendExport, HeaderWarningPointsAndSamplesEndingWithALineEndMore)
{
    // There is no fixture here, so the locale is set directly to English.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    clsAlarm alarm;
    alarm.ClearDatas();
    alarm.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("Alarm A"));
    alarm.setGasBaseInfo(BaseInfoField::Dates, VariantValues::FromDate(ExportTime(0, 0)));
    alarm.setGasBaseInfo(BaseInfoField::SerialNo, QStringLiteral("SN-1"));
    alarm.setGasBaseInfo(BaseInfoField::StationID, QStringLiteral("ST"));
    alarm.setGasBaseInfo(BaseInfoField::UserID, QStringLiteral("US"));
    alarm.setGasBaseInfo(BaseInfoField::Interval, 1);
    alarm.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CO"));
    alarm.setGasListInfo(0, GasInfoField::Full, 500.0f);
    // Zero decimal places make the CO values print as whole numbers, as in 500ppm and 25 ppm.
    alarm.setGasListInfo(0, GasInfoField::Point, 0);
    alarm.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("ppm"));
    alarm.setGasListInfo(0, GasInfoField::Enable, true);
    alarm.setGasListInfo(0, GasInfoField::Warning, 25.0f);
    alarm.setGasListInfo(0, GasInfoField::Alarm, 50.0f);
    // Three samples, the first one second before the alarm time.
    alarm.setDataCount(3);
    alarm.setDateTimes(0, ExportTime(0, 0).addSeconds(-1));
    alarm.setDateTimes(1, ExportTime(0, 0));
    alarm.setDateTimes(2, ExportTime(0, 1));
    alarm.setvalue(0, 0, 12.0f);
    // 600 is above the 500 full scale and is expected as OVER; -121 is expected as *****.
    alarm.setvalue(0, 1, 600.0f);
    alarm.setvalue(0, 2, -121.0f);

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const LogSources sources = LogKindViews::SourcesOf(2, 0, QString(), &alarm);
    QString failure;
    // File type 3 keeps comma separators with no unit column, and the text ends with one more
    // empty line after the last sample.
    ASSERT_TRUE(ExportText::MakeExportText(sources, ExportText::OptionsOf(3), &file, nullptr, &failure));
    EXPECT_EQ(file.data().toStdString(), "VQ-3500 Data Sample (Alarm Trend)\r\n"
                                         "Property,Value\r\n"
                                         "Name,Alarm A\r\n"
                                         "Alarm Date/Time,2024/03/15 09:00:00\r\n"
                                         "Serial No.,SN-1\r\n"
                                         "Station ID,ST\r\n"
                                         "User ID,US\r\n"
                                         "Data Count,3\r\n"
                                         "Interval Time (sec),1\r\n"
                                         "Gas,Warning,Alarm\r\n"
                                         "CO(500ppm),25 ppm,50 ppm\r\n"
                                         "----(---),-----,-----\r\n"
                                         "\r\n"
                                         "No,Date/Time,CO(500ppm),----(---)\r\n"
                                         "1,2024/03/15 08:59:59,12 ppm,-----\r\n"
                                         "2,2024/03/15 09:00:00,OVER,-----\r\n"
                                         "3,2024/03/15 09:00:01,*****,-----\r\n"
                                         "\r\n");
}
