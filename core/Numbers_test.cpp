/*
 * Checks the Numbers conversions: doubles to whole numbers with halves to even and overflow giving
 * nothing, numeric and hexadecimal text, the leading number of a text, and pattern and general
 * formatting with halves away from zero. Table tests loop with SCOPED_TRACE so a failure names its
 * input; parameterised suites name each case by its name field.
 */
#include "core/Numbers.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{
// Ties go to the even neighbour, also at the bounds: 32767.5 would round to 32768, past qint16, so
// it gives nothing, while -32768.5 rounds to the even -32768 and stays in range.
TEST(Numbers, WholeNumbersRoundHalvesToEvenAndFailOnOverflow)
{
    struct Case {
        double value;
        std::optional<qint16> expected;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {32767.4, 32767},
        {32767.5, std::nullopt},
        {-32768.5, -32768},
        {-32769.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Numbers::toInt16(c.value), c.expected);
    }
    // 2147483647.5 rounds to the even 2147483648, one past qint32's largest, so it gives nothing.
    EXPECT_EQ(Numbers::toInt32(2147483647.0), 2147483647);
    EXPECT_EQ(Numbers::toInt32(2147483647.5), std::nullopt);
    EXPECT_EQ(Numbers::toInt32(70000.5), 70000);
}

// Stored values a copied or damaged store can hold: every one either converts exactly or gives
// nothing, never undefined behaviour.
struct StoredDouble {
    const char *name;
    double value;
    std::optional<qint32> int32;
    std::optional<qint64> int64;
};

class StoredDoubles : public ::testing::TestWithParam<StoredDouble>
{
};

TEST_P(StoredDoubles, ConvertOrGiveNothing)
{
    const StoredDouble &c = GetParam();
    EXPECT_EQ(Numbers::toInt32(c.value), c.int32);
    EXPECT_EQ(Numbers::toInt64(c.value), c.int64);
}

// 2^63 is one past qint64's largest, so 9223372036854774784, the largest double below it, is the
// widest value that converts; -2^63 is exactly qint64's smallest. 2^31 fits only the 64-bit width.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StoredDoubles,
    ::testing::Values(StoredDouble{"dateFarAhead", 8.64e+304, std::nullopt, std::nullopt},
                      StoredDouble{"dateFarBack", -7.97e+23, std::nullopt, std::nullopt},
                      StoredDouble{"hugeSample", 1.2e+30, std::nullopt, std::nullopt},
                      StoredDouble{"infinity", std::numeric_limits<double>::infinity(), std::nullopt, std::nullopt},
                      StoredDouble{"minusInfinity", -std::numeric_limits<double>::infinity(), std::nullopt,
                                   std::nullopt},
                      StoredDouble{"notANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt},
                      StoredDouble{"twoToThe63", 9223372036854775808.0, std::nullopt, std::nullopt},
                      StoredDouble{"largestExact64", 9223372036854774784.0, std::nullopt,
                                   qint64(9223372036854774784LL)},
                      StoredDouble{"lowest64", -9223372036854775808.0, std::nullopt,
                                   std::numeric_limits<qint64>::min()},
                      StoredDouble{"halfSecondToEven", 946684800.5, 946684800, qint64(946684800)},
                      StoredDouble{"twoToThe31", 2147483648.0, std::nullopt, qint64(2147483648LL)},
                      StoredDouble{"halfToEven", -2.5, -2, -2}),
    [](const ::testing::TestParamInfo<StoredDouble> &info) { return std::string(info.param.name); });

// Each text goes through both parseNumber and isNumeric, so the two must agree. Spaces and tabs
// around, leading zeros, a bare point at either end and a D exponent are taken; grouping commas,
// inner spaces, a doubled sign, an exponent without digits or beyond double range, and &H hex are
// not.
TEST(Numbers, NumericTexts)
{
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"12", 12.0},
        {" -12.50 ", -12.5},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1E3", 1000.0},
        {"2.5d-1", 0.25},
        {"0012", 12.0},
        {"\t7\t", 7.0},
        {"", std::nullopt},
        {" ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12abc", std::nullopt},
        {"1,000", std::nullopt},
        {"1 2", std::nullopt},
        {"1E", std::nullopt},
        {"1e400", std::nullopt},
        {"&HFF", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(Numbers::parseNumber(text), c.value);
        EXPECT_EQ(Numbers::isNumeric(text), c.value.has_value());
    }
    // "12.5" rounds to 12 by ties to even; "40000" is numeric but too large for qint16.
    EXPECT_EQ(Numbers::parseInt16(" 50 "), 50);
    EXPECT_EQ(Numbers::parseInt16("12.5"), 12);
    EXPECT_EQ(Numbers::parseInt16("40000"), std::nullopt);
    EXPECT_EQ(Numbers::parseInt16("x"), std::nullopt);
    EXPECT_EQ(Numbers::parseInt32("40000"), 40000);
}

// Hex text is the raw bit pattern of the width, so FFFF reads as -1; more digits than fit, a
// non-hex digit, empty text or a sign give nothing.
TEST(Numbers, HexValues)
{
    EXPECT_EQ(Numbers::hexToInt16("FFFF"), -1);
    EXPECT_EQ(Numbers::hexToInt16("7fff"), 32767);
    EXPECT_EQ(Numbers::hexToInt16("0A"), 10);
    EXPECT_EQ(Numbers::hexToInt16("10000"), std::nullopt);
    EXPECT_EQ(Numbers::hexToInt16("G1"), std::nullopt);
    EXPECT_EQ(Numbers::hexToInt16(""), std::nullopt);
    EXPECT_EQ(Numbers::hexToInt16("-1"), std::nullopt);
    EXPECT_EQ(Numbers::hexToInt32("FFFFFFFF"), -1);
    EXPECT_EQ(Numbers::hexToInt32("10000"), 65536);
}

// Spaces and tabs are skipped anywhere (" 1 2 3" gives 123), reading stops at the first other
// character or at an exponent without digits, and text with no number gives 0 while ok stays true.
TEST(Numbers, LeadingNumber)
{
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"1234 G", 1234.0}, {" 1 2 3", 123.0}, {"12abc", 12.0}, {"-3.5x", -3.5}, {".5", 0.5},
        {"1.2.3", 1.2},     {"1e3", 1000.0},   {"1e", 1.0},     {"1e+", 1.0},    {"abc", 0.0},
        {"", 0.0},          {"-", 0.0},        {"1,000", 1.0},  {"\t- 4", -4.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        EXPECT_DOUBLE_EQ(Numbers::leadingNumber(QString::fromLatin1(c.text), &ok), c.value);
        EXPECT_TRUE(ok);
    }
    // ok starts true so the check proves it is cleared when the number overflows a double.
    bool ok = true;
    EXPECT_EQ(Numbers::leadingNumber("1e999", &ok), 0.0);
    EXPECT_FALSE(ok);
}

// Ties round away from zero at the decimal written, so 2.675 gives 2.68 though its double lies
// just below. A result rounding to zero loses its sign, a lone # before the point drops the zero,
// and a # place shows only when needed.
TEST(Numbers, FormatsRoundHalfAwayFromZero)
{
    struct Case {
        double value;
        const char *format;
        const char *expected;
    };
    const Case cases[] = {
        {12.25, "#0.0", "12.3"},
        {-12.25, "#0.0", "-12.3"},
        {0.125, "#0.00", "0.13"},
        {2.675, "#0.00", "2.68"},
        {12.5, "#0", "13"},
        {-0.5, "#0", "-1"},
        {9.96, "#0.0", "10.0"},
        {99.95, "#0.0", "100.0"},
        {0.0, "#0.000", "0.000"},
        {0.04, "#0.0", "0.0"},
        {-0.04, "#0.0", "0.0"},
        {0.5, "#.0", ".5"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {5.0, "000", "005"},
        {1.5, "#0.0#", "1.5"},
        {1.256, "#0.0#", "1.26"},
        {0.00049, "#0.000", "0.000"},
        {123456789.0, "#0", "123456789"},
        {0.0005, "#0.000", "0.001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Numbers::formatNumber(c.value, QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.expected));
    }
    // A float is taken at the decimal it was written as, not at its binary neighbour.
    EXPECT_EQ(Numbers::formatNumber(2.675f, "#0.00"), "2.68");
    // Taken as the written 0.15, the float rounds up to 0.2 whatever its binary neighbour is.
    EXPECT_EQ(Numbers::formatNumber(0.15f, "#0.0"), "0.2");
    EXPECT_EQ(Numbers::formatNumber(12.3f, "#0.000"), "12.300");
}

// A double shows at most 15 significant digits, a float 7; below 0.0001 or from 1E+15 up the form
// turns to an exponent of two or more digits with a sign, and trailing zeros are dropped.
TEST(Numbers, GeneralForm)
{
    struct Case {
        double value;
        const char *expected;
    };
    const Case cases[] = {
        {0.0, "0"},
        {12.5, "12.5"},
        {-3.0, "-3"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000015, "1.5E-05"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {-2.5e20, "-2.5E+20"},
        {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Numbers::generalNumber(c.value), QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(Numbers::generalNumber(12.3f), "12.3");
    EXPECT_EQ(Numbers::generalNumber(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(Numbers::generalNumber(12345678.0f), "1.234568E+07");
    EXPECT_EQ(Numbers::formatNumber(1.5, ""), "1.5");
}

// A stored value is a double: one a single holds exactly was read from the instrument and keeps the
// single's digits; any other (a store made elsewhere) keeps its own, also beyond a single's range.
struct StoredValueCase {
    const char *name;
    double value;
    const char *format;
    const char *expected;
};

// Lets gtest name a failing case rather than print the struct's bytes.
void PrintTo(const StoredValueCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredNumbers : public ::testing::TestWithParam<StoredValueCase>
{
};

TEST_P(StoredNumbers, ShowTheStoredNumber)
{
    const StoredValueCase &c = GetParam();
    EXPECT_EQ(Numbers::storedNumber(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.expected));
}

// A double that a single holds exactly shows the single's 7 digits; 0.1 is not such a double and
// keeps its own, and 3.5e38 or 1e39, past a single's range, are written out in full.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredNumbers,
    ::testing::Values(
        // The single 2.675 is 2.67499995...: read as the single it was, it rounds up as the instrument shows it.
        StoredValueCase{"SingleRoundsAtItsOwnDigits", double(2.675f), "#0.00", "2.68"},
        StoredValueCase{"SingleGeneralForm", double(0.1f), "", "0.1"},
        StoredValueCase{"LargestSingle", double(std::numeric_limits<float>::max()), "", "3.402823E+38"},
        StoredValueCase{"DoubleGeneralForm", 0.1, "", "0.1"},
        StoredValueCase{"DoubleFinerThanASingle", 1.0000000001, "#0.0000000000", "1.0000000001"},
        StoredValueCase{"BeyondSingleRangeWhole", 1e39, "#0", "1000000000000000000000000000000000000000"},
        StoredValueCase{"BeyondSingleRangeNegative", -1e39, "", "-1E+39"},
        StoredValueCase{"JustBeyondTheLargestSingle", 3.5e38, "#0.0",
                        "350000000000000000000000000000000000000.0"},
        StoredValueCase{"LargestDouble", std::numeric_limits<double>::max(), "", "1.79769313486232E+308"}),
    [](const ::testing::TestParamInfo<StoredValueCase> &info) { return std::string(info.param.name); });

// toSingle takes any finite double within a single's range, rounding it, so 0.1 gives 0.1f;
// exactSingle also requires no rounding, so 0.1 fails while double(0.1f) and -101.0 pass.
TEST(Numbers, ExactSingleOnlyForValuesASingleHolds)
{
    EXPECT_EQ(Numbers::toSingle(0.1), 0.1f);
    EXPECT_EQ(Numbers::toSingle(3.4e38), 3.4e38f);
    EXPECT_EQ(Numbers::toSingle(3.5e38), std::nullopt);
    EXPECT_EQ(Numbers::toSingle(-1e39), std::nullopt);
    EXPECT_EQ(Numbers::toSingle(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(Numbers::toSingle(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(Numbers::exactSingle(double(0.1f)), 0.1f);
    EXPECT_EQ(Numbers::exactSingle(-101.0), -101.0f);
    EXPECT_EQ(Numbers::exactSingle(0.1), std::nullopt);
    EXPECT_EQ(Numbers::exactSingle(1e39), std::nullopt);
    EXPECT_EQ(Numbers::exactSingle(-1e39), std::nullopt);
    EXPECT_EQ(Numbers::exactSingle(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}
} // namespace
