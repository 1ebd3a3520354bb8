/*
 * Checks how LogHeaderFields and GasListEntry take values through Set and give them back through
 * Get, one table of cases per type. Each case starts from a freshly built object, reads the field,
 * sets it, and reads it again. An invalid expectation means the value must be refused, so the
 * field must still equal what was read before the Set, which is its default. A further test checks
 * that Clear resets the header but keeps LogNo, and that an unknown index reads as an invalid
 * variant.
 */
#include "records/LogFields.h"

#include "core/GasListInfoSource.h"
#include "records/VariantValues.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(LogHeaderFields, SetRulesByField)
{
    struct Case {
        int index;
        QVariant value;
        QVariant expected; // invalid: the field keeps its default
    };
    // Halves round to the even neighbour: 2.5 gives 2 for Interval and LEL_lo, and 3.5 gives 4 for
    // LogNo and vol_hi. Texts are trimmed before parsing, so " 300 " gives 300. Sampling refuses
    // 70000 because it lies above the qint16 limit of 32767. A blank or empty identity text turns
    // into its dash-filled form: 16 dashes for StationID and 20 for SerialNo.
    const Case cases[] = {
        {BaseInfoField::Names, 12, QStringLiteral("12")},
        {BaseInfoField::UserID, QStringLiteral("  AB  "), QStringLiteral("AB")},
        {BaseInfoField::StationID, QStringLiteral("   "), QString(16, QLatin1Char('-'))},
        {BaseInfoField::SerialNo, QString(), QString(20, QLatin1Char('-'))},
        {BaseInfoField::Interval, QStringLiteral("abc"), {}},
        {BaseInfoField::Interval, QStringLiteral(" 300 "), 300},
        {BaseInfoField::Interval, 2.5, 2},
        {BaseInfoField::Sampling, 70000, {}},
        {BaseInfoField::Sampling, QStringLiteral("1"), 1},
        {BaseInfoField::LunchBreak, true, -1},
        {BaseInfoField::LogNo, 40000, {}},
        {BaseInfoField::LogNo, 3.5, 4},
        {BaseInfoField::LEL_lo, 2.5, 2},
        {BaseInfoField::vol_hi, 3.5, 4},
        {BaseInfoField::ppm_hi, QStringLiteral("x"), {}},
        {BaseInfoField::Dates, QStringLiteral("not a date"), {}},
        {BaseInfoField::Dates, QStringLiteral("2024/12/31 23:59:59"),
         QVariant::fromValue(*DateValue::fromParts(2024, 12, 31, 23, 59, 59))},
        {BaseInfoField::Dates, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
         QVariant::fromValue(*DateValue::fromParts(2024, 1, 2, 3, 4, 5))},
    };
    // Each case gets its own header so that a value taken by an earlier case cannot hide a
    // refusal, and SCOPED_TRACE prints the field index when a case fails.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        LogHeaderFields header;
        const QVariant before = header.Get(c.index);
        header.Set(c.index, c.value);
        // Variants compare by type as well as value, so a field that read back with another type
        // would fail here even if the number matched.
        EXPECT_EQ(header.Get(c.index), c.expected.isValid() ? c.expected : before);
    }
}

TEST(LogHeaderFields, ClearKeepsLogNo)
{
    LogHeaderFields header;
    header.LogNo = 7;
    header.Names = QStringLiteral("x");
    header.Dates = DateValue(45000.0);
    // Clear must reset everything set above except LogNo, which ClearKeepsLogNo expects to stay at
    // 7.
    header.Clear();
    EXPECT_EQ(header.LogNo, 7);
    EXPECT_EQ(header.Names, QString());
    EXPECT_EQ(header.Dates, NoDate);
    // After Clear, UserID reads in its dash-filled form rather than as an empty text.
    EXPECT_EQ(header.Get(BaseInfoField::UserID).toString(), QString(16, QLatin1Char('-')));
    // Index 18 is BaseInfoField::Count, the first number past the last field.
    EXPECT_FALSE(header.Get(18).isValid());
    // Dates compare by value inside variants, so the tables above can tell them apart.
    EXPECT_NE(header.Get(BaseInfoField::Dates), QVariant::fromValue(DateValue(3.0)));
}

TEST(GasListEntry, SetRulesByField)
{
    struct Case {
        int field;
        QVariant value;
        QVariant expected; // invalid: the field keeps its default
    };
    // Unlike the header's identity texts, a gas Name keeps its surrounding blanks. Full and Ratio
    // read back as float variants, so 100.0f and 1.5f are expected. Point refuses 40000 because it
    // lies outside qint16. Enable takes both "True" and the number 5 as true.
    const Case cases[] = {
        {GasInfoField::Name, QStringLiteral(" CH4 "), QStringLiteral(" CH4 ")},
        {GasInfoField::Full, QStringLiteral("100"), 100.0f},
        {GasInfoField::Full, QStringLiteral("full"), {}},
        {GasInfoField::Point, 2.5, qint16(2)},
        {GasInfoField::Point, 40000, {}},
        {GasInfoField::MaxDate, QStringLiteral("soon"), {}},
        {GasInfoField::MinDate, QVariant::fromValue(NoDate), QVariant::fromValue(NoDate)},
        {GasInfoField::Enable, QStringLiteral("True"), true},
        {GasInfoField::Enable, 5, true},
        {GasInfoField::Ratio, 1.5, 1.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        GasListEntry gas;
        const QVariant before = gas.Get(c.field);
        gas.Set(c.field, c.value);
        EXPECT_EQ(gas.Get(c.field), c.expected.isValid() ? c.expected : before);
    }
    // A default entry reads -101 for Point and Twa, and any field number past 15 reads as the
    // gas-list null.
    GasListEntry gas;
    EXPECT_TRUE(GasListInfoSource::IsNull(gas.Get(16)));
    EXPECT_EQ(gas.Get(GasInfoField::Point).toInt(), -101);
    EXPECT_FLOAT_EQ(gas.Get(GasInfoField::Twa).toFloat(), -101.0f);
}
