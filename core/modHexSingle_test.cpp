/*
 * Table-driven checks of the hex-to-single conversion, the big-endian byte reader built on it, and
 * run-length decoding; each case runs under SCOPED_TRACE so a failure names its input.
 */
#include "core/modHexSingle.h"
#include "core/modRunLength.h"
#include "core/modTrendFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(HexToSingle, DigitPairsMostSignificantFirst)
{
    const struct {
        const char *hex;
        bool ok;
        float value;
    } cases[] = {
        {"3F800000", true, 1.0f},  {"C2CA0000", true, -101.0f}, {"c2ca0000", true, -101.0f},
        {"41480000", true, 12.5f}, {"00000000", true, 0.0f},    {"3F800000FF", true, 1.0f}, // extra ignored
        {"3F80000", false, 0.0f},  {"3G800000", false, 0.0f},   {" F800000", false, 0.0f},
        {"", false, 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hex);
        // ok starts out opposite to the expected result, so the check proves the call itself set
        // it.
        bool ok = !c.ok;
        EXPECT_EQ(modHexSingle::HexToSingle(QString::fromLatin1(c.hex), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    // NaN never compares equal, not even to itself, so this case cannot go in the table.
    EXPECT_TRUE(std::isnan(modHexSingle::HexToSingle(QStringLiteral("7FC00000"))));
}

TEST(BigEndianSingle, FourBytesAtTheIndex)
{
    // Nine bytes: a filler AA, then 3F 80 00 00 at index 1 and C2 CA 00 00 at index 5; offset 6
    // needs bytes 6 to 9, but the last index is 8.
    const QByteArray bytes = QByteArray::fromHex("AA3F800000C2CA0000");
    bool ok = false;
    EXPECT_EQ(modTrendFile::BigEndianSingle(1, bytes, &ok), 1.0f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(modTrendFile::BigEndianSingle(5, bytes, &ok), -101.0f);
    EXPECT_EQ(modTrendFile::BigEndianSingle(6, bytes, &ok), 0.0f);
    EXPECT_FALSE(ok);
    // A negative offset fails before any bytes are read.
    EXPECT_EQ(modTrendFile::BigEndianSingle(-1, bytes, &ok), 0.0f);
    EXPECT_FALSE(ok);
}

TEST(DecodeRunLength, WordsAndRepeatCounts)
{
    const struct {
        const char *text;
        QString hex;
    } cases[] = {
        {"!!", QStringLiteral("0000")},
        {"B!!", QStringLiteral("00000000")},
        {"!!!", QStringLiteral("0000")}, // the part word at the end is dropped
        {"\"'#$%&", QStringLiteral("FFFED1010203")},
        {"12?:", QStringLiteral("12FA")},
        {"C$%", QString(QStringLiteral("0102")).repeated(3)},
        {"AB!!", QString(QStringLiteral("0000")).repeated(66)}, // two count characters: 1 * 64 + 2
        {"@!!!!", QStringLiteral("0000")},                      // count 0 drops one word
        {"!\n(!\xe9", QStringLiteral("0000")},                  // outside the coding: skipped
        {"1!!", QStringLiteral("0000")},                        // a lone digit character adds nothing
        {"", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // fromLatin1 turns byte E9 into code 233, which lies above every range the decoder
        // handles, so it is skipped.
        EXPECT_EQ(modRunLength::DecodeRunLength(QString::fromLatin1(c.text)), c.hex);
    }
}

} // namespace
