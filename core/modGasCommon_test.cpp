/*
 * Checks the gas-value texts, kinds and parsers against fixed tables of inputs and expected
 * results. Text and kind are checked together for each value, so both go through the same lookups.
 * The whole state-code table is walked so that every state number maps back to its code. Most
 * cases sit at the edges each routine handles apart, such as markers, numbers outside 16 bits,
 * limits met exactly and values too wide by one character.
 */
#include "core/modGasCommon.h"

#include "core/Globals.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace modGasCommon;

namespace
{
// -102 and -158 share the text NORMAL and differ only in kind. -101.5 is close to NoValue but not
// exact, so it stays a number.
TEST(FormatGasValue, TextsAndValueKinds)
{
    struct Case {
        float value;
        qint16 places;
        const char *text;
        qint16 kind;
    };
    const Case cases[] = {
        {-102.0f, 1, "NORMAL", AlarmStateKind},
        {-158.0f, 1, "NORMAL", SecondFailureKind},
        {-193.0f, 0, "-WARNING", AlarmStateKind},
        {-132.0f, 2, "Fail(Sen.)", FailureKind},
        {-151.0f, 2, "Fail(Li-ion)", SecondFailureKind},
        {-176.0f, 0, "ELE ON", EventKind},
        {-121.0f, 1, "*****", MarkerKind},
        {56797.0f, 1, "*****", MarkerKind},
        {-118.0f, 1, "-----", MarkerKind},
        {-101.0f, 1, "-----", MarkerKind},
        {65287.0f, 1, "-----", MarkerKind},
        {65535.0f, 1, "-----", MarkerKind},
        {12.25f, 1, "12.3", NumberKind},
        {12.3f, 3, "12.300", NumberKind},
        {7.5f, 0, "8", NumberKind},
        {7.5f, 4, "8", NumberKind}, // 4 places shows a whole number
        {-5.0f, 1, "-5.0", NumberKind},
        {-101.5f, 1, "-101.5", NumberKind},
        {0.0f, 2, "0.00", NumberKind},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatGasValue(c.value, c.places), QString::fromLatin1(c.text));
        EXPECT_EQ(ValueKindOf(c.value), c.kind);
    }
}

// A stored value beyond a single's range is a number, written with its own digits.
TEST(FormatGasValue, StoredValuesBeyondASinglesRangeShowTheirNumber)
{
    // 1e39 is beyond a single's largest value, yet comes out as digits rather than inf.
    EXPECT_EQ(FormatGasValue(1e39, 1), "1000000000000000000000000000000000000000.0");
    EXPECT_EQ(FormatGasValue(-1e39, 0), "-1000000000000000000000000000000000000000");
    EXPECT_EQ(ValueKindOf(1e39), NumberKind);
    EXPECT_EQ(ValueKindOf(-1e39), NumberKind);
    // Read as singles, the instrument's values keep their texts.
    EXPECT_EQ(FormatGasValue(double(2.675f), 2), "2.68");
    EXPECT_EQ(FormatGasValue(double(-101.0f), 1), "-----");
}

TEST(EventCodes, ShortNamesAndStatusNumbers)
{
    struct NameCase {
        qint32 code;
        const char *name;
    };
    const NameCase names[] = {
        {-121, "NODATA"}, {-118, "*****"}, {-101, ""}, {-132, "Fail(Sens.)"}, {-176, "EL. ON"}, {-172, "CLR"},
        {-170, "CALON"},  {-197, "-OVER"}, {-108, ""}, {56797, ""},           {100000, ""},
    };
    for (const auto &c : names) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EventCodeName(c.code), QString::fromLatin1(c.name));
    }

    // Every listed state number maps to its own code; numbers between the runs are unknown.
    for (const EventCodeEntry &e : EventCodes())
        EXPECT_EQ(StatusToCode(QString::number(e.statusNumber)), e.code) << e.longText;
    for (int unknown : {11, 15, 24, 31, 41, 47, 59, 255, -1})
        EXPECT_EQ(StatusToCode(QString::number(unknown)), qint16(-101)) << unknown;
    EXPECT_EQ(StatusToCode("50"), qint16(-172));
    EXPECT_EQ(StatusToCode(" 2 "), qint16(-104));
    // Texts that are not numbers give 0, while 40000 is a number too large for 16 bits and gives
    // nothing.
    EXPECT_EQ(StatusToCode("abc"), qint16(0));
    EXPECT_EQ(StatusToCode(""), qint16(0));
    EXPECT_EQ(StatusToCode("40000"), std::nullopt);
}

TEST(EventCodes, AlarmBitsPickTheFirstInTheirOrder)
{
    struct Case {
        qint16 bits;
        qint16 code;
    };
    const Case cases[] = {
        {0x89, -105}, {0x90, -106}, {0x83, -107}, {0x03, -104}, {0x01, -103},
        {0x40, -101}, {0x00, -101}, {255, -101},  {0xFE, -105},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(AlarmBitsToCode(c.bits), c.code);
    }
}

TEST(GasValues, RawValuesAndReplyFields)
{
    // 0xD000 is the largest raw value kept as itself; 0xD001 already gives 50100.
    EXPECT_EQ(DecodeRawValue(0), 0.0f);
    EXPECT_EQ(DecodeRawValue(0xD000), 53248.0f);
    EXPECT_EQ(DecodeRawValue(0xD001), 50100.0f);
    EXPECT_EQ(DecodeRawValue(0xFFFF), 50000.0f + 0x2FFF * 100.0f);

    struct Case {
        const char *text;
        float value;
    };
    const Case cases[] = {
        {" 12.5", 12.5f},  {"-3", -3.0f},      {"OVER", -107.0f},   {" warn", -103.0f}, {"ALR", -104.0f},
        {"Stel", -105.0f}, {"TWA", -106.0f},   {"NORMAL", -102.0f}, {"FAIL", 0.0f},     {"MAX", 0.0f},
        {"min", 0.0f},     {"*****", -101.0f}, {"", -101.0f},       {"AL", -101.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseGasValue(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(GasValues, UnitSuffixAndRangeTexts)
{
    // Flag 0.5 is above 0, so the range code picks the unit. Flags 0 and -1 fall to the unit
    // names.
    EXPECT_EQ(UnitSuffix(-173, 1.0f, 5, 10, "", "ppm"), " %LEL");
    EXPECT_EQ(UnitSuffix(-174, 0.5f, 5, 10, "", "ppm"), " ppm");
    EXPECT_EQ(UnitSuffix(-175, 1.0f, 5, 10, "", "ppm"), " vol%");
    EXPECT_EQ(UnitSuffix(-172, 1.0f, 5, 10, "", "ppm"), "");
    EXPECT_EQ(UnitSuffix(-173, 0.0f, 5, 10, "", "ppm"), " ppm");
    EXPECT_EQ(UnitSuffix(-173, 0.0f, 11, 10, "vol%", "ppm"), " vol%");
    EXPECT_EQ(UnitSuffix(-173, -1.0f, 10, 10, "vol%", "ppm"), " ppm"); // at the limit: first unit

    // 100.0 at full scale 100 stays, while 100.1 and -0.1 read OVER.
    EXPECT_EQ(OverRangeText("12.0", NoValue), "-----");
    EXPECT_EQ(OverRangeText("ALARM", 100), "ALARM");
    EXPECT_EQ(OverRangeText("100.0", 100), "100.0");
    EXPECT_EQ(OverRangeText("100.1", 100), "OVER");
    EXPECT_EQ(OverRangeText("-0.1", 100), "OVER");
    EXPECT_EQ(OverRangeText("0", 100), "0");
    EXPECT_EQ(PassText("12.5", 1, 2), "12.5");
}

TEST(FormatValue5, FitsOrSaysItDoesNot)
{
    struct Case {
        float value;
        qint16 places;
        std::optional<QString> text;
    };
    // Seven characters for 12345.6 at one place and six for 100000 both exceed the field and give
    // nothing.
    const Case cases[] = {
        {12.5f, 1, " 12.5"},
        {-0.5f, 1, "*****"},
        {100.0f, 0, "  100"},
        {5.0f, 4, "    5"},
        {99.99f, 2, "99.99"},
        {9.999f, 3, "9.999"},
        {0.25f, 1, "  0.3"},
        {99999.0f, 0, "99999"},
        // Too wide for the instrument's field: never cut to its last five characters.
        {12345.6f, 1, std::nullopt},
        {100000.0f, 0, std::nullopt},
        {99.995f, 2, std::nullopt},
        {std::numeric_limits<float>::quiet_NaN(), 1, std::nullopt},
        {std::numeric_limits<float>::infinity(), 1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatValue5(c.value, c.places), c.text);
    }
}

TEST(GasValues, FormatsPlacesIntervalsAndSteps)
{
    EXPECT_EQ(PointFormat(0), "#0");
    EXPECT_EQ(PointFormat(3), "#0.000");
    EXPECT_EQ(PointFormat(9), "#0.000000000");
    // Only 0 to 9 places have a format; 10 and -1 give the empty one.
    EXPECT_EQ(PointFormat(10), "");
    EXPECT_EQ(PointFormat(-1), "");

    EXPECT_EQ(DecimalPlaces("100"), 0);
    EXPECT_EQ(DecimalPlaces("12.50"), 2);
    EXPECT_EQ(DecimalPlaces(" 1.0 "), 2); // blanks after the digits count
    EXPECT_EQ(DecimalPlaces("1.2.3"), 3);

    const std::pair<qint16, int> intervals[] = {{10, 0},  {20, 1},  {30, 2},  {60, 3}, {180, 4},
                                                {300, 5}, {600, 6}, {120, 5}, {0, 5}};
    for (const auto &[seconds, index] : intervals)
        EXPECT_EQ(IntervalComboIndex(seconds), index) << seconds;

    EXPECT_EQ(RoundToStep(12.0f, 5.0f), 10.0f);
    // 12.5 / 5 = 2.5 and 17.5 / 5 = 3.5 round halves to even, to 2 and 4 steps.
    EXPECT_EQ(RoundToStep(12.5f, 5.0f), 10.0f);
    EXPECT_EQ(RoundToStep(17.5f, 5.0f), 20.0f);
    EXPECT_EQ(RoundToStep(0.75f, 0.5f), 1.0f);
    EXPECT_EQ(RoundToStep(-1.0f, 5.0f), 0.0f);
    EXPECT_EQ(RoundToStep(12.0f, 0.0f), 0.0f);
    EXPECT_EQ(RoundToStep(40000.0f, 1.0f), std::nullopt);
}
} // namespace
