// The busy bar's own block, where it stands step by step, and a bar with a range left to the style.
#include "widgets/BusyBar.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

namespace
{
constexpr QRgb Red = 0xffff0000;

// A busy bar 300 x 64 pixels whose highlight is pure red: its groove's inside runs from x 2 to 297 (296 wide),
// its block is a quarter of that, 74, and travels 370 in 23 steps, from wholly left of the groove to wholly
// right of it.
void MakeBusy(BusyBar &bar)
{
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Highlight, QColor(Red));
    bar.setPalette(palette);
    bar.setTextVisible(false);
    bar.setRange(0, 0);
    bar.resize(300, 64);
}

struct Standing {
    int steps;
    QRect block;
};

void PrintTo(const Standing &c, std::ostream *out)
{
    *out << c.steps << " steps";
}

class BusyBlock : public ::testing::TestWithParam<Standing>
{
};

TEST_P(BusyBlock, StandsWhereItsStepPutsItAndIsDrawnThere)
{
    const Standing &c = GetParam();
    BusyBar bar;
    MakeBusy(bar);
    for (int i = 0; i < c.steps; ++i)
        bar.Advance();
    EXPECT_EQ(bar.BlockRect(), c.block);
    const QImage drawn = bar.grab().toImage();
    if (!c.block.isEmpty())
        EXPECT_EQ(drawn.pixel(c.block.center()), Red) << "the block is drawn where it stands";
    // Columns the block leaves free hold none of its colour.
    for (const int x : {10, 100, 200, 290}) {
        if (!c.block.contains(x, 32))
            EXPECT_NE(drawn.pixel(x, 32), Red) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, BusyBlock,
                         ::testing::Values(Standing{0, QRect()}, Standing{1, QRect(2, 2, 16, 60)},
                                           Standing{12, QRect(121, 2, 74, 60)},
                                           Standing{13, QRect(137, 2, 74, 60)}, Standing{22, QRect(281, 2, 17, 60)},
                                           Standing{23, QRect()}, Standing{25, QRect(2, 2, 16, 60)}));

// With a range (a progress that counts) the bar is the style's own, step or no step.
TEST(BusyBar, ABarWithARangeIsDrawnAsTheStylesBar)
{
    BusyBar bar;
    QProgressBar plain;
    for (QProgressBar *b : {static_cast<QProgressBar *>(&bar), &plain}) {
        b->setTextVisible(false);
        b->setRange(0, 1000);
        b->setValue(400);
        b->resize(300, 64);
    }
    bar.Advance();
    EXPECT_EQ(bar.grab().toImage(), plain.grab().toImage());
}

TEST(BusyBar, StepsOnlyWhileShown)
{
    BusyBar bar;
    MakeBusy(bar);
    EXPECT_FALSE(bar.Stepping());
    bar.show();
    EXPECT_TRUE(bar.Stepping());
    bar.hide();
    EXPECT_FALSE(bar.Stepping());
}
} // namespace
