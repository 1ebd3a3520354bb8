// The detail window's places and column widths for a client area of 12000 x 9000 twips:
// frame 10320 x 8820, table width W 10080.
#include "detail/DetailLayout.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// Shared input: a 12000 x 9000 client, a 500-twip Zoom label, 6 table and 5 summary columns;
// buttonMinWidth stays 0, so the buttons take 0.12 W.
DetailLayout::Result Lay(bool summary)
{
    DetailLayout::Input in;
    in.clientWidth = 12000;
    in.clientHeight = 9000;
    in.summaryVisible = summary;
    in.zoomLabelWidth = 500;
    in.zoomListHeight = 300;
    in.tableCols = 6;
    in.summaryCols = 5;
    return DetailLayout::Compute(in);
}
} // namespace

TEST(DetailLayout, WithoutSummaryTheTableFillsTheFrameAndTheGraphLeavesTwoRowsBelowIt)
{
    const DetailLayout::Result r = Lay(false);
    // 12000 - 0.12 * 12000 - 240 = 10320, and 9000 - 180 = 8820.
    EXPECT_EQ(r.places["fraMenu"], (TwipsRect{0, 120, 10320, 8820}));
    EXPECT_EQ(r.places["optBrowse(0)"], (TwipsRect{120, 240, 1092, 252}));
    // 120 + 1092 + 120 = 1332.
    EXPECT_EQ(r.places["optBrowse(1)"], (TwipsRect{1332, 240, 972, 252}));
    // The table is 8820 - 612 - 240 = 7968 high and the graph 8820 - 612 - 920 = 7288.
    EXPECT_EQ(r.places["vfgBrowse"], (TwipsRect{120, 612, 10080, 7968}));
    EXPECT_EQ(r.places["qlmGraph"], (TwipsRect{120, 612, 10080, 7288}));
    // The first row is at 612 + 7288 + 120 = 8020; the lefts are 120, 10320/4, 10320/2 and 3 *
    // 10320/4.
    EXPECT_EQ(r.places["chkBrowse(0)"], (TwipsRect{120, 8020, 2175, 252}));
    EXPECT_EQ(r.places["chkBrowse(1)"], (TwipsRect{2580, 8020, 1875, 252}));
    EXPECT_EQ(r.places["chkBrowse(2)"], (TwipsRect{5160, 8020, 1995, 252}));
    EXPECT_EQ(r.places["chkBrowse(3)"], (TwipsRect{7740, 8020, 2415, 252}));
    // The second row is at 8020 + 252 = 8272.
    EXPECT_EQ(r.places["lblTitle(1)"], (TwipsRect{120, 8272, 500, 252}));
    EXPECT_EQ(r.places["cmbBrowse"], (TwipsRect{860, 8272, 1452, 300}));
    EXPECT_EQ(r.places["chkBrowse(5)"], (TwipsRect{5160, 8272, 855, 252}));
    EXPECT_EQ(r.places["chkBrowse(6)"], (TwipsRect{7740, 8272, 1035, 252}));
    EXPECT_FALSE(r.places.contains("vfgSummary"));
    EXPECT_TRUE(r.summaryWidths.isEmpty());
    // Buttons 0.12 W = 1209.6 wide, Return's right edge on the table's.
    EXPECT_DOUBLE_EQ(r.places["cmdBrowse(4)"].L, 8990.4);
    // 8990.4 = 120 + 10080 - 1209.6, and Summary stands at 8990.4 - 1209.6 - 240.
    EXPECT_DOUBLE_EQ(r.places["cmdBrowse(3)"].L, 7540.8);
    EXPECT_DOUBLE_EQ(r.places["cmdBrowse(2)"].L, 6331.2); // touching Summary
    EXPECT_DOUBLE_EQ(r.places["cmdBrowse(0)"].L, 5121.6);
    EXPECT_DOUBLE_EQ(r.places["cmdBrowse(0)"].W, 1209.6);
}

// Captions wider than 0.12 W (a large font) widen the buttons; Return keeps its right edge at 10200.
TEST(DetailLayout, ButtonsAreAsWideAsTheirCaptionsNeed)
{
    DetailLayout::Input in;
    in.clientWidth = 12000;
    in.clientHeight = 9000;
    in.buttonMinWidth = 1500;
    const DetailLayout::Result r = DetailLayout::Compute(in);
    // 1500 is above 0.12 * 10080 = 1209.6, so B = 1500 and Return stands at 120 + 10080 - 1500 =
    // 8700.
    EXPECT_EQ(r.places["cmdBrowse(4)"], (TwipsRect{8700, 240, 1500, 252}));
    // 8700 - 1500 - 240 = 6960, and each further button stands 1500 to the left.
    EXPECT_EQ(r.places["cmdBrowse(3)"], (TwipsRect{6960, 240, 1500, 252}));
    EXPECT_EQ(r.places["cmdBrowse(2)"], (TwipsRect{5460, 240, 1500, 252}));
    EXPECT_EQ(r.places["cmdBrowse(0)"], (TwipsRect{3960, 240, 1500, 252}));
}

TEST(DetailLayout, WithSummaryTheGridsShareTheFrameAndTheBoxesFollowTheFormula)
{
    const DetailLayout::Result r = Lay(true);
    // 0.3 * 8820 = 2646.
    EXPECT_EQ(r.places["vfgSummary"], (TwipsRect{120, 612, 10080, 2646}));
    // 612 + 2646 + 120 = 3378; the height is 8820 - 612 - 2646 - 240 = 5322.
    EXPECT_EQ(r.places["vfgBrowse"], (TwipsRect{120, 3378, 10080, 5322}));
    // 8820 - 612 - 2646 - 920 = 4642.
    EXPECT_EQ(r.places["qlmGraph"], (TwipsRect{120, 3378, 10080, 4642}));
    // The formula puts the first row of boxes at 8140 here, 8020 without the summary.
    EXPECT_EQ(r.places["chkBrowse(0)"].T, 8140);
    // 8140 + 252.
    EXPECT_EQ(r.places["chkBrowse(5)"].T, 8392);
    // 0.26 * 10080 = 2620.8 rounds to 2621, and 0.35 * 10080 = 3528 for columns 1 to 4.
    EXPECT_EQ(r.summaryWidths, (ColumnWidths{{0, 2621}, {1, 3528}, {2, 3528}, {3, 3528}, {4, 3528}}));
}

TEST(DetailLayout, TheAlarmTableOfSixColumnsFillsWithItsVisibleColumns)
{
    // 0.07 * 10080 = 705.6 rounds to 706, and 0.19 * 10080 = 1915.2 rounds to 1915.
    EXPECT_EQ(Lay(false).tableWidths, (ColumnWidths{{0, 706}, {1, 1915}, {2, 3528}, {3, 3528}, {4, 3528}}));
}

struct Widths {
    int cols;
    ColumnWidths expected;
};
class DetailColumnWidths : public ::testing::TestWithParam<Widths> {};

TEST_P(DetailColumnWidths, ByColumnCount)
{
    // With W 10000 the fractions read off directly: 0.29 gives 2900.
    EXPECT_EQ(DetailLayout::TableColumnWidths(GetParam().cols, 10000), GetParam().expected);
}

// 1 and 10 fall outside 2 to 9 and expect no widths; 8 columns give 0.74 / 6 * 10000 = 1233.3,
// rounded to 1233.
INSTANTIATE_TEST_SUITE_P(
    Counts, DetailColumnWidths,
    ::testing::Values(Widths{1, {}}, Widths{2, {{0, 2900}}}, Widths{3, {{0, 2900}, {1, 3550}}},
                      Widths{4, {{0, 700}, {1, 2200}, {2, 3550}}},
                      Widths{5, {{0, 1000}, {1, 3000}, {2, 2000}, {3, 2000}}},
                      Widths{7, {{0, 700}, {1, 2200}, {2, 1400}, {3, 1400}, {4, 1400}, {5, 1400}}},
                      Widths{8, {{0, 700}, {1, 1900}, {2, 1233}, {3, 1233}, {4, 1233}, {5, 1233}, {6, 1233}, {7, 1233}}},
                      Widths{9, {{0, 500}, {1, 1600}, {2, 700}, {3, 1200}, {4, 1200}, {5, 1200}, {6, 1200}, {7, 1200}}},
                      Widths{10, {}}),
    [](const ::testing::TestParamInfo<Widths> &info) {
        return CaseNames::Of(QStringLiteral("%1 columns").arg(info.param.cols));
    });
