/*
 * Checks that the second-start size never falls below the layout minimum and that centring may
 * give negative offsets.
 */
#include "mainwindow/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, SecondStartSizeKeepsTheMinimum)
{
    struct Case {
        double screenW, screenH, wantW, wantH;
    };
    // 19200 × 0.8 = 15360 and 14400 × 0.6 = 8640 stand; 9600 × 0.8 = 7680 falls to 11640; 14550 ×
    // 0.8 = 11640 only equals it, so the minimum itself is returned.
    const Case cases[] = {
        {19200, 14400, 15360, 8640}, // 1280 x 960 pixels at 15 twips per pixel
        {9600, 7200, 11640, 8250},   // small screen: the minimum
        {14550, 13750, 11640, 8250}, // exactly the minimum is not above it
        {28800, 16200, 23040, 9720},
    };
    for (const Case &c : cases) {
        const WindowPlacement::Rect r = WindowPlacement::SecondStartSize(c.screenW, c.screenH);
        EXPECT_DOUBLE_EQ(r.width, c.wantW) << c.screenW;
        EXPECT_DOUBLE_EQ(r.height, c.wantH) << c.screenH;
    }
}

TEST(WindowPlacement, CentredMayStandPartlyOffScreen)
{
    // (9600 − 11640) / 2 = −1020 and (7200 − 8250) / 2 = −525.
    const WindowPlacement::Rect small = WindowPlacement::Centred(9600, 7200, 11640, 8250);
    EXPECT_DOUBLE_EQ(small.left, -1020);
    EXPECT_DOUBLE_EQ(small.top, -525);
    const WindowPlacement::Rect big = WindowPlacement::Centred(19200, 14400, 11640, 8250);
    EXPECT_DOUBLE_EQ(big.left, 3780);
    EXPECT_DOUBLE_EQ(big.top, 3075);
}
