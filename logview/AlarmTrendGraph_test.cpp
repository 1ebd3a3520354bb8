// The alarm trend's graph set up without a window: what the detail window shows and the graph
// report prints.
#include "logview/AlarmTrendGraph.h"

#include "core/Settings.h"
#include "testsupport/AlarmInMemory.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// One PlottedValue case: the inputs, the expected plot, and a name that becomes the test's name.
struct Plot {
    const char *name;
    float value;
    bool enable;
    float full;
    qint16 places;
    float expected;
};

class PlottedValues : public ::testing::TestWithParam<Plot>
{
};

TEST_P(PlottedValues, AreRoundedHeldAtFullScaleOrLeftAsGaps)
{
    const Plot p = GetParam();
    EXPECT_FLOAT_EQ(AlarmTrendGraph::PlottedValue(p.value, p.enable, p.full, p.places), p.expected);
}

// Readings at the no-value line or below it (-101, -102, -121) are expected as the gap -0.01,
// while -5 is kept as a reading.
INSTANTIATE_TEST_SUITE_P(
    AlarmTrendGraph, PlottedValues,
    ::testing::Values(Plot{"aboveFullScale", 120.0f, true, 100.0f, 1, 100.0f},
                      Plot{"atFullScale", 100.0f, true, 100.0f, 1, 100.0f},
                      Plot{"aboveFullScaleDisabled", 120.0f, false, 100.0f, 1, 120.0f},
                      Plot{"oneDecimal", 12.34f, true, 100.0f, 1, 12.3f},
                      Plot{"noDecimals", 12.36f, true, 100.0f, 0, 12.0f},
                      Plot{"negativeReading", -5.0f, true, 100.0f, 0, -5.0f},
                      Plot{"noValue", -101.0f, true, 100.0f, 0, -0.01f},
                      Plot{"stateCode", -102.0f, true, 100.0f, 0, -0.01f},
                      Plot{"noData", -121.0f, true, 100.0f, 0, -0.01f},
                      // Raw markers whose text is no number: a gap.
                      Plot{"markerDD", 56797.0f, false, 100.0f, 0, -0.01f},
                      Plot{"markerFF", 65535.0f, false, 100.0f, 0, -0.01f},
                      // Stored values no instrument writes.
                      Plot{"notANumber", std::numeric_limits<float>::quiet_NaN(), false, 100.0f, 1, -0.01f},
                      Plot{"minusInfinity", -std::numeric_limits<float>::infinity(), false, 100.0f, 1, -0.01f},
                      Plot{"infinityEnabled", std::numeric_limits<float>::infinity(), true, 100.0f, 1, 100.0f}),
    [](const ::testing::TestParamInfo<Plot> &info) { return std::string(info.param.name); });

TEST(AlarmTrendGraph, ZoomChoicesGrowWithTheSampleCount)
{
    // The thresholds are exclusive: 30 gives only 1, 31 adds 3, 300 stops before 30, and 501
    // passes every step.
    EXPECT_EQ(AlarmTrendGraph::ZoomChoices(30), QStringList{"1"});
    EXPECT_EQ(AlarmTrendGraph::ZoomChoices(31), (QStringList{"1", "3"}));
    EXPECT_EQ(AlarmTrendGraph::ZoomChoices(300), (QStringList{"1", "3", "5", "10", "20"}));
    EXPECT_EQ(AlarmTrendGraph::ZoomChoices(501), (QStringList{"1", "3", "5", "10", "20", "30", "50"}));
}

struct FlagCase {
    int samples;
    bool flagged;
};

class AlarmFlag : public ::testing::TestWithParam<FlagCase>
{
};

// The flag needs a trend that reaches past the alarm moment: 362 samples or more.
TEST_P(AlarmFlag, StandsAtSample360OnlyFrom362Samples)
{
    const FlagCase c = GetParam();
    clsAlarm record;
    SetUpAlarm(record, Ramp(c.samples));
    // {true, false} turns the events on and the cursor off; the flag row shows the flag at sample
    // 360 when there is one.
    const Graph::Setup setup = AlarmTrendGraph::Build(record, {true, false});
    using Flags = std::vector<std::pair<int, QString>>;
    const Flags expected = c.flagged ? Flags{{360, QStringLiteral("Alarm")}} : Flags{};
    EXPECT_EQ(setup.flags, expected);
    EXPECT_EQ(setup.times.size(), std::size_t(c.samples));
}

// 361 samples still give no flag; 362 is the first count that gives one.
INSTANTIATE_TEST_SUITE_P(AlarmTrendGraph, AlarmFlag,
                         ::testing::Values(FlagCase{360, false}, FlagCase{361, false}, FlagCase{362, true},
                                           FlagCase{720, true}),
    [](const ::testing::TestParamInfo<FlagCase> &info) {
        // Each case is named from a text such as "362 samples" passed through CaseNames::Of.
        return CaseNames::Of(QStringLiteral("%1 samples").arg(info.param.samples));
    });

// The graph colours are a global setting: set for the test, put back after it.
class AlarmTrendGraphColours : public ::testing::Test
{
  protected:
    // Five colours, more than the four slots; series g takes entry g.
    void SetUp() override { Globals::Settings.GraphColor = {0x00FF00, 0xFF0000, 0x0080FF, 0x0000FF, 0xFF00FF}; }
    void TearDown() override { Globals::Settings.GraphColor = m_saved; }

  private:
    // Copied when the fixture is built, before SetUp overwrites the setting, and written back in
    // TearDown.
    const decltype(Globals::Settings.GraphColor) m_saved = Globals::Settings.GraphColor;
};

TEST_F(AlarmTrendGraphColours, FourSeriesOnTheSlotsWithNamesFormatsColoursAndTitles)
{
    clsAlarm record;
    // Five samples on gas 0: 2.04 rounds to 2.0 at one place, 150 clamps to 100, and -101 becomes
    // the gap.
    SetUpAlarm(record, {1.0f, 2.04f, 150.0f, -101.0f, 5.0f});
    const Graph::Setup setup = AlarmTrendGraph::Build(record, {false, true});
    ASSERT_EQ(setup.series.size(), 4u);
    const Graph::SeriesSetup &gas0 = setup.series[0];
    EXPECT_EQ(gas0.name, "CH4");
    EXPECT_EQ(gas0.format, "##0.0");
    EXPECT_FLOAT_EQ(gas0.fullScale, 100.0f);
    EXPECT_TRUE(gas0.visible);
    // Series 1 takes 0xFF0000 as blue and series 2 takes 0x0080FF as (255,128,0), so fromColourInt
    // reads the low byte as red.
    EXPECT_EQ(gas0.colour, QColor(0, 255, 0));
    EXPECT_EQ(gas0.values, (std::vector<float>{1.0f, 2.0f, 100.0f, -0.01f, 5.0f}));
    const Graph::SeriesSetup &gas1 = setup.series[1];
    // Slot 1 holds no gas in this record: it has an empty name, no decimals, and is not visible.
    EXPECT_EQ(gas1.name, "");
    EXPECT_EQ(gas1.format, "##0");
    EXPECT_FLOAT_EQ(gas1.fullScale, -101.0f) << "a slot the record does not hold has no full scale";
    EXPECT_FALSE(gas1.visible);
    EXPECT_EQ(gas1.colour, QColor(0, 0, 255));
    EXPECT_EQ(setup.series[2].colour, QColor(255, 128, 0));
    // Options {false, true}: the cursor is shown, and the events and the flag row are hidden.
    EXPECT_TRUE(setup.cursorVisible);
    EXPECT_FALSE(setup.flagsVisible);
    EXPECT_EQ(setup.titleTop, "Data Browse (AL31130000_SN1) - Alarm Trend");
    EXPECT_EQ(setup.titleBottom, "Sampling Date/Time: 31-May-24 13:00:00 to 31-May-24 13:00:08");
    EXPECT_EQ(setup.formatX, "hh:nn:ss");
}

} // namespace
