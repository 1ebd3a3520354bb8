/*
 * Checks both conversions and rgb against one another on six packed values; for example, 0x002080
 * is red 128, green 32 and blue 0. It then checks that an HSV colour packs after conversion to
 * RGB, and that negative values and values above 0xFFFFFF give an invalid colour.
 */
#include "core/Colour.h"

#include <gtest/gtest.h>

namespace
{
TEST(Colour, IntegerAndColourBothWays)
{
    struct Case {
        qint32 value;
        QColor colour;
    };
    const Case cases[] = {
        {0, QColor(0, 0, 0)},          {255, QColor(255, 0, 0)},       {0xC000, QColor(0, 192, 0)},
        {0xFF0000, QColor(0, 0, 255)}, {0x002080, QColor(128, 32, 0)}, {0xFFFFFF, QColor(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Colour::fromColourInt(c.value), c.colour);
        EXPECT_EQ(Colour::toColourInt(c.colour), c.value);
        EXPECT_EQ(Colour::rgb(c.colour.red(), c.colour.green(), c.colour.blue()), c.value);
    }
    EXPECT_EQ(Colour::toColourInt(QColor::fromHsv(120, 255, 192)), Colour::rgb(0, 192, 0));
    EXPECT_FALSE(Colour::fromColourInt(-2147483643).isValid()); // a system-colour index
    EXPECT_FALSE(Colour::fromColourInt(0x1000000).isValid());
}
} // namespace
