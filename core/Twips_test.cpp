/*
 * Checks toPixels against hand-worked values from 96 to 192 dpi, including negative twips, and
 * checks the conversions back to twips.
 */
#include "core/Twips.h"

#include <gtest/gtest.h>

namespace
{
TEST(Twips, PixelsAtCommonResolutions)
{
    struct Case {
        double dpi;
        double twips;
        int pixels;
    };
    // At 96 dpi a pixel is 15 twips, so 7 twips is 0.47 pixel and rounds to 0, and 8 is 0.53 and
    // rounds to 1. At 120 dpi, 11640 / 12 = 970.
    const Case cases[] = {
        {96, 1440, 96},    {96, 15, 1},      {96, 7, 0},    {96, 8, 1}, // 7.5 twips is half a pixel at 96 dpi
        {120, 11640, 970}, {144, 8250, 825}, {96, -15, -1}, {192, 1440, 192},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.twips);
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(Twips::toPixels(c.twips, c.dpi), c.pixels);
    }
    EXPECT_DOUBLE_EQ(Twips::perPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(Twips::fromPixels(96, 96), 1440.0);
    EXPECT_DOUBLE_EQ(Twips::fromPixels(10, 120), 120.0);
}
} // namespace
