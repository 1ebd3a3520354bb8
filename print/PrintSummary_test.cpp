/*
 * Checks the printed summary by running PrintSummaryOf on a 10000 by 6000 RecordingSurface with a
 * TrendLog, whose header and gas 0 the constructor fills. Each test then reads the recorded text
 * operations back by caption: Row gathers the texts that follow a caption on its line, and Y gives
 * the caption's height. The data type set on the engine selects the kind row, and with it the date
 * caption, the data count and the gas table.
 */
#include "testsupport/PrintFixtures_test.h"
#include "core/modGasCommon.h"
#include "records/LogRecord.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace PrintFixtures;
using Kind = RecordingSurface::Kind;

namespace
{
// A trend log with chosen header and gas 0, as the trend records answer.
class TrendLog : public clsLogRecord
{
  public:
    // The gas values are chosen to show each marker. Max 600 lies above Full 500 and prints OVER.
    // Max has no date, so it prints dashes. Alarm -1 prints as stored.
    TrendLog()
    {
        m_header.Names = QStringLiteral("Trend A");
        m_header.Dates = *DateValue::fromParts(2024, 3, 1, 8, 0, 0);
        m_header.setSerialNo(QStringLiteral("SN1"));
        m_header.setStationID(QStringLiteral("ST1"));
        m_header.setUserID(QStringLiteral("U1"));
        m_header.Interval = 60;
        GasListEntry &g = m_gas[0];
        g.Name = QStringLiteral("CO");
        g.Full = 500;
        g.Point = 1;
        g.Unit = QStringLiteral("ppm");
        g.Enable = true;
        g.Avr = 12.345f;
        g.Max = 600;
        g.MaxDate = NoDate;
        g.Min = -3;
        g.MinDate = *DateValue::fromParts(2024, 3, 1, 9, 10, 11);
        g.Warning = 50;
        g.Alarm = -1;
    }
    // These overrides do nothing, so the summary reads only the fields set here.
    void ClearDatas() override {}
    bool Update() override { return true; }
    bool ReLoad() override { return true; }
    LogHeaderFields &Header() { return m_header; }
    GasListEntry &Gas() { return m_gas[0]; }

  protected:
    bool HoldsLast() const override { return true; }
};

class Summary : public ::testing::Test
{
  protected:
    void SetUp() override { PinLocale(); }
    // The cells of the row whose first cell is `caption`.
    QStringList Row(const QString &caption) const
    {
        const auto texts = surface.OpsOf(Kind::Text);
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts[i].text == caption) {
                QStringList row{caption};
                for (qsizetype j = i + 1; j < texts.size() && texts[j].y1 == texts[i].y1; ++j)
                    row << texts[j].text;
                return row;
            }
        return {};
    }
    // Gives -1 when the caption was never printed.
    double Y(const QString &caption) const { return surface.FindText(caption) ? surface.FindText(caption)->y1 : -1; }

    RecordingSurface surface{10000, 6000};
    AnsweredEngine answers;
    frmPrint engine{answers.prompts, answers};
    TrendLog log;
};
} // namespace

TEST_F(Summary, IntervalTrendRowsAndPlaces)
{
    engine.setDataType(1);
    surface.setCurrentY(4000); // the summary starts at 5% of the height whatever the header left
    engine.PrintSummaryOf(surface, log, 7);
    // 5% of the height of 6000.
    EXPECT_DOUBLE_EQ(Y(QStringLiteral("Property")), 300);
    EXPECT_DOUBLE_EQ(Y(QStringLiteral("Name")), 858);
    EXPECT_EQ(Row(QStringLiteral("Sampling Date/Time")),
              (QStringList{"Sampling Date/Time", "3/1/2024 8:00:00 AM to "})); // no end date
    EXPECT_EQ(Row(QStringLiteral("Data Count")), (QStringList{"Data Count", "7"}));
    EXPECT_EQ(Row(QStringLiteral("Interval Time (sec)")), (QStringList{"Interval Time (sec)", "60"}));
    EXPECT_DOUBLE_EQ(Y(QStringLiteral("Gas")), 3000);
    EXPECT_EQ(Row(QStringLiteral("Gas")), (QStringList{"Gas", "CO(500.0ppm)", "----(---)"}));
    EXPECT_EQ(Row(QStringLiteral("Avg")), (QStringList{"Avg", "12.3 ppm", "-----"}));
    EXPECT_DOUBLE_EQ(surface.FindText(QStringLiteral("12.3 ppm"))->x1, 2770); // centred in 2500..4000
    EXPECT_EQ(Row(QStringLiteral("Max")), (QStringList{"Max", "OVER", "-----"}));
    // A maximum without a stored date; the minimum and the points print as stored, not "*****" or "OVER".
    EXPECT_EQ(Row(QStringLiteral("Max Date/Time")), (QStringList{"Max Date/Time", "-----", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Min")), (QStringList{"Min", "-3.0 ppm", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Min Date/Time")), (QStringList{"Min Date/Time", "03/01 09:10:11", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Warning")), (QStringList{"Warning", "50.0 ppm", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Alarm")), (QStringList{"Alarm", "-1.0 ppm", "-----"}));
    const auto lines = surface.OpsOf(Kind::Line);
    // Three rules: one under the heading row, one before the gas table, and the thick closing
    // rule.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_DOUBLE_EQ(lines[0].y1, 594);
    EXPECT_DOUBLE_EQ(lines[1].y1, 2736);
    EXPECT_EQ(lines[2].drawWidth, 4);
    // PrintRule leaves the current Y on the rule it drew and restores a draw width of 1.
    EXPECT_DOUBLE_EQ(surface.CurrentY(), lines[2].y1);
    EXPECT_EQ(surface.DrawWidth(), 1);
}

// FEValue as the maximum and NoValue as the full scale both print dashes, here with Last giving
// the span its end date.
TEST_F(Summary, EndDateMaximumMarkersAndFullScaleWithoutValue)
{
    log.Header().Last = *DateValue::fromParts(2024, 3, 2, 9, 0, 0);
    log.Gas().Max = modGasCommon::FEValue;
    log.Gas().Full = modGasCommon::NoValue;
    engine.setDataType(1);
    engine.PrintSummaryOf(surface, log, 0);
    EXPECT_EQ(Row(QStringLiteral("Sampling Date/Time")),
              (QStringList{"Sampling Date/Time", "3/1/2024 8:00:00 AM to 3/2/2024 9:00:00 AM"}));
    EXPECT_EQ(Row(QStringLiteral("Max Date/Time")), (QStringList{"Max Date/Time", "-----", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Avg")), (QStringList{"Avg", "-----", "-----"}));
}

// A disabled gas still prints its statistics; only the warning and alarm points turn into dashes.
TEST_F(Summary, DisabledGasPrintsItsStatisticsAndDashesForItsAlarmPoints)
{
    log.Gas().Enable = false;
    engine.setDataType(1);
    engine.PrintSummaryOf(surface, log, 0);
    EXPECT_EQ(Row(QStringLiteral("Avg")), (QStringList{"Avg", "12.3 ppm", "-----"}));
    EXPECT_EQ(Row(QStringLiteral("Min Date/Time")), (QStringList{"Min Date/Time", "03/01 09:10:11", "-----"}));
    for (const char *caption : {"Warning", "Alarm"})
        EXPECT_EQ(Row(QString::fromLatin1(caption)), (QStringList{caption, "-----", "-----"})) << caption;
}

// Data type 9 hides the count. The two dashes stand where "Data Count" and its value would be,
// right after the user ID and before the interval row.
TEST_F(Summary, BarHoleHasNoDataCount)
{
    engine.setDataType(9);
    engine.PrintSummaryOf(surface, log, 5);
    EXPECT_EQ(Row(QStringLiteral("User ID")), (QStringList{"User ID", "U1"}));
    EXPECT_EQ(surface.FindText(QStringLiteral("Data Count")), nullptr);
    const auto texts = surface.Texts();
    const qsizetype user = texts.indexOf(QStringLiteral("U1"));
    EXPECT_EQ(texts.mid(user + 1, 3), (QStringList{"-----", "-----", "Interval Time (sec)"}));
}

// Data type 2 captions the date as the alarm moment and shows the count, but prints no gas
// statistics.
TEST_F(Summary, AlarmTrendCaptionFollowsItsSampling)
{
    engine.setDataType(2);
    engine.PrintSummaryOf(surface, log, 721);
    EXPECT_EQ(Row(QStringLiteral("Alarm Date/Time")), (QStringList{"Alarm Date/Time", "3/1/2024 8:00:00 AM"}));
    EXPECT_EQ(Row(QStringLiteral("Data Count")), (QStringList{"Data Count", "721"}));
    EXPECT_EQ(surface.FindText(QStringLiteral("Avg")), nullptr);
    EXPECT_EQ(Row(QStringLiteral("Warning")), (QStringList{"Warning", "50.0 ppm", "-----"}));

    log.Header().Sampling = 2; // recorded with interval sampling
    // A fresh surface, so the texts from the first print cannot match.
    RecordingSurface again(10000, 6000);
    engine.PrintSummaryOf(again, log, 721);
    EXPECT_NE(again.FindText(QStringLiteral("Sampling Date/Time")), nullptr);
    EXPECT_EQ(again.FindText(QStringLiteral("Alarm Date/Time")), nullptr);
}
