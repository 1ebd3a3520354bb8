#include "grid/ColumnFit.h"

#include <gtest/gtest.h>

namespace
{
struct FitCase {
    const char *name;
    QList<double> shares;
    QList<int> needs;
    int available;
    QList<int> widths;
};

class ColumnFitCases : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ColumnFitCases, WidthsKeepTheSharesWhereTextsFit)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(ColumnFit::Widths(c.shares, c.needs, c.available), c.widths);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnFitCases,
    ::testing::Values(
        // Every text fits: the shares stand as they are.
        FitCase{"AllFit", {100, 200, 100}, {50, 120, 80}, 600, {100, 200, 100}},
        // The date column (share 76) needs 130: it takes it, and the other four share the 274 pixels
        // left in proportion to their shares (274 x 28 / 328 = 23.39, 274 x 100 / 328 = 83.54), in
        // whole pixels that carry their remainders along.
        FitCase{"CutColumnTakesItsNeed", {28, 76, 100, 100, 100}, {20, 130, 40, 40, 40}, 404,
                {23, 130, 84, 83, 84}},
        // A column the others squeeze below its own need is held there too; the rest share the room.
        FitCase{"SqueezedColumnHeldAtItsNeed", {100, 100, 100}, {200, 90, 10}, 300, {200, 90, 10}},
        // The layout gives column 1 no width: it takes what column 0 leaves.
        FitCase{"UnsetColumnTakesTheRest", {120, 0}, {60, 150}, 400, {120, 280}},
        // Shares wider than the room are scaled into it (3 x 350 + 250 = 1300 into 400: 76.92 and
        // 107.69).
        FitCase{"SharesScaledIntoTheRoom", {250, 350, 350, 350}, {10, 10, 10, 10}, 400, {77, 108, 107, 108}},
        // Needs beyond the room: every column at its need, the table scrolls.
        FitCase{"NeedsBeyondTheRoom", {100, 100}, {150, 120}, 200, {150, 120}},
        // No room known yet (a hidden grid): widths no less than the needs.
        FitCase{"NoRoom", {100, 100}, {30, 40}, 0, {30, 40}}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });
} // namespace
