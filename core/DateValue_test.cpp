/*
 * Checks DateValue's conversions both ways around the base date, the rounding of the text forms,
 * writing and reading the locale general date, the refusal of impossible dates and out-of-range
 * values, and its behaviour under several machine zones. Expected readings are built in UTC
 * because toDateTime returns its readings in UTC. The zone tests use a parameterised fixture that
 * sets TZ before each case and restores it afterwards. Within each pinned zone they expect
 * readings that neither a skipped nor a repeated hour can change.
 */
#include "core/DateValue.h"

#include "testsupport/QtPrinters.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>
#include <limits>
#include <time.h>

namespace
{
// A date value's reading as a QDateTime: zone-free, so held in UTC.
QDateTime Reading(const QDate &date, const QTime &time)
{
    // QDateTime equality compares instants, so a local-time expectation would differ from
    // toDateTime's UTC reading by the zone offset.
    return QDateTime(date, time, Qt::UTC);
}

struct DateCase {
    double value;
    QDateTime dateTime;
};

TEST(DateValue, ConvertsBothWaysAroundTheBaseDate)
{
    // The fraction .587 gives 0.587 * 86400000 = 50716800 ms, which is 14:05:16.800.
    const DateCase cases[] = {
        {0.0, Reading(QDate(1899, 12, 30), QTime(0, 0))},
        {2.0, Reading(QDate(1900, 1, 1), QTime(0, 0))},
        {2.75, Reading(QDate(1900, 1, 1), QTime(18, 0))},
        {45366.587, Reading(QDate(2024, 3, 15), QTime(14, 5, 16, 800))},
        // Before the base date the fraction still counts forward from midnight.
        {-1.25, Reading(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.0, Reading(QDate(1899, 12, 28), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DateValue(c.value).toDateTime(), c.dateTime);
        // The check is approximate because the division in daysFromLinearMs need not give back the
        // exact decimal.
        EXPECT_NEAR(DateValue::fromDateTime(c.dateTime).value(), c.value, 1e-9);
    }
}

TEST(DateValue, NoDateSurvivesExactly)
{
    // 2.0 becomes 1900-01-01 00:00 and then 2 * 86400000 / 86400000, which is exactly 2.0 again,
    // so the marker compares equal.
    const DateValue back = DateValue::fromDateTime(NoDate.toDateTime());
    EXPECT_EQ(back.value(), 2.0);
    EXPECT_EQ(back, NoDate);
}

TEST(DateValue, TextFormsRoundToTheSecond)
{
    const DateValue v = *DateValue::fromParts(2024, 3, 7, 9, 5, 0);
    EXPECT_EQ(v.toYmdHms(), "2024/03/07 09:05:00");
    EXPECT_EQ(v.toMdHms(), "03/07 09:05:00");
    EXPECT_EQ(v.toHms(), "09:05:00");
    // 23:59:59.6 rounds over midnight into the next day.
    const DateValue late = DateValue::fromDate(QDate(2023, 12, 31), QTime(23, 59, 59, 600));
    // The .600 rounds up and carries over midnight into a new day and a new year.
    EXPECT_EQ(late.toYmdHms(), "2024/01/01 00:00:00");
    // An elapsed time under a day.
    EXPECT_EQ(DateValue(3725.0 / 86400).toHms(), "01:02:05");
}

TEST(DateValue, GeneralDateFollowsTheLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    const DateValue both = *DateValue::fromParts(2024, 3, 15, 14, 5, 9);
    EXPECT_EQ(both.toGeneralDate(us), "3/15/2024 2:05:09 PM");
    EXPECT_EQ(both.toGeneralDate(ja), "2024/03/15 14:05:09");
    // Midnight shows the date alone, a value without a day part the time alone.
    EXPECT_EQ(DateValue::fromParts(2024, 3, 15)->toGeneralDate(ja), "2024/03/15");
    // 0.5 has a day part of zero, so only the time is written.
    EXPECT_EQ(DateValue(0.5).toGeneralDate(ja), "12:00:00");
}

TEST(DateValue, GeneralDateReadsBackInItsLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale ja(QLocale::Japanese, QLocale::Japan);
    EXPECT_EQ(DateValue::fromGeneralDate("3/15/2024 2:05:09 PM", us)->toYmdHms(), "2024/03/15 14:05:09");
    EXPECT_EQ(DateValue::fromGeneralDate(" 2024/03/15 14:05:09 ", ja)->toYmdHms(), "2024/03/15 14:05:09");
    EXPECT_EQ(DateValue::fromGeneralDate("2024/03/15", ja)->toYmdHms(), "2024/03/15 00:00:00");
    EXPECT_DOUBLE_EQ(DateValue::fromGeneralDate("12:00:00", ja)->value(), 0.5);
    EXPECT_FALSE(DateValue::fromGeneralDate("ALARM", us).has_value());
    // Month 13 fails all three patterns that fromGeneralDate tries.
    EXPECT_FALSE(DateValue::fromGeneralDate("2024/13/15 14:05:09", ja).has_value());
}

TEST(DateValue, PartsAndTextRefuseImpossibleDates)
{
    // 2023 is not a leap year, while 2024 (checked below) is.
    EXPECT_FALSE(DateValue::fromParts(2023, 2, 29).has_value());
    EXPECT_FALSE(DateValue::fromParts(2024, 1, 1, 24, 0, 0).has_value());
    EXPECT_TRUE(DateValue::fromParts(2024, 2, 29).has_value());

    struct TextCase {
        const char *text;
        std::optional<QDateTime> expected;
    };
    const TextCase cases[] = {
        {"2024/03/15 14:05:09", Reading(QDate(2024, 3, 15), QTime(14, 5, 9))},
        {" 2024-3-5 7:08 ", Reading(QDate(2024, 3, 5), QTime(7, 8))},
        {"2024/03/15", Reading(QDate(2024, 3, 15), QTime(0, 0))},
        {"2024/13/01 00:00:00", std::nullopt},
        {"15/03/2024", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = DateValue::fromText(QString::fromLatin1(c.text));
        // The assertion stops the case here, so *c.expected below is read only when both sides
        // have a value.
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        if (v) {
            EXPECT_EQ(v->toDateTime(), *c.expected);
        }
    }
}

TEST(DateValue, ValuesOutsideTheCalendarGiveNoDateOrText)
{
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 3.0e6, -7.0e5}) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(DateValue(v).isValid());
        EXPECT_FALSE(DateValue(v).toDateTime().isValid());
        EXPECT_EQ(DateValue(v).toYmdHms(), "");
        EXPECT_EQ(DateValue(v).toGeneralDate(), "");
    }
    // The fraction .999 is 86313600 ms, which is 23:58:33.6 and rounds to 23:58:34 on the last
    // valid day.
    EXPECT_EQ(DateValue(2958465.999).toYmdHms(), "9999/12/31 23:58:34");
}

TEST(DateValue, SecondsBetweenValuesAndOrdering)
{
    const DateValue a = *DateValue::fromParts(2024, 3, 15, 23, 59, 30);
    const DateValue b = a.addSeconds(45);
    // 23:59:30 plus 45 s crosses midnight into the next day.
    EXPECT_EQ(b.toYmdHms(), "2024/03/16 00:00:15");
    EXPECT_DOUBLE_EQ(a.secondsTo(b), 45.0);
    EXPECT_LT(a, b);
    // The defaulted comparison orders values by their day counts, and 2.0 lies below any date in
    // 2024.
    EXPECT_LT(NoDate, a);
}

// The machine's zone is pinned for each case and put back afterwards.
class DateValueInZone : public ::testing::TestWithParam<const char *>
{
  protected:
    void SetUp() override
    {
        m_saved = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset TZ and for an empty one, so whether TZ
        // was set is recorded on its own.
        m_hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", GetParam());
        // tzset makes the C library read TZ again, so local-time conversions follow the pinned
        // zone.
        tzset();
    }
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    QByteArray m_saved;
    bool m_hadZone = false;
};

// Each zone skips an hour in spring (a half hour on Lord Howe Island); the instrument keeps no
// daylight-saving time, so a reading inside the skipped hour is an ordinary value.
struct SkippedReading {
    const char *zone;
    int year, month, day, hour, minute;
    const char *ymdHms;
    const char *generalJa;
};

const SkippedReading SkippedReadings[] = {
    {"Europe/Berlin", 2024, 3, 31, 2, 30, "2024/03/31 02:30:00", "2024/03/31 2:30:00"},
    {"America/New_York", 2024, 3, 10, 2, 30, "2024/03/10 02:30:00", "2024/03/10 2:30:00"},
    {"Australia/Lord_Howe", 2024, 10, 6, 2, 15, "2024/10/06 02:15:00", "2024/10/06 2:15:00"},
};

TEST_P(DateValueInZone, ReadingsTheZoneSkipsFormatAndRoundTrip)
{
    // Each pinned zone runs all three readings, so each reading is also checked in zones that do
    // not skip it, and in UTC.
    for (const auto &c : SkippedReadings) {
        SCOPED_TRACE(c.zone);
        const auto v = DateValue::fromParts(c.year, c.month, c.day, c.hour, c.minute, 0);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->toYmdHms(), c.ymdHms);
        EXPECT_EQ(v->toGeneralDate(QLocale(QLocale::Japanese, QLocale::Japan)), c.generalJa);
        EXPECT_EQ(v->time(), QTime(c.hour, c.minute));
        EXPECT_EQ(v->toDateTime(), Reading(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute)));
        EXPECT_EQ(DateValue::fromDateTime(v->toDateTime()), *v);
        EXPECT_EQ(DateValue::fromText(QString::fromLatin1(c.ymdHms)), v);
        // The hour around the change is an hour of readings, whatever the zone made of it.
        const DateValue before = *DateValue::fromParts(c.year, c.month, c.day, 1, 45, 0);
        // The start is 01:45. For Berlin's 02:30 that is 3600 - 900 = 2700 s, and for Lord Howe's
        // 02:15 it is 3600 - 1800 = 1800 s.
        EXPECT_DOUBLE_EQ(before.secondsTo(*v), (c.hour - 1) * 3600.0 + (c.minute - 45) * 60.0);
    }
}

TEST_P(DateValueInZone, RepeatedHourKeepsItsReadings)
{
    // Berlin's clocks go back from 03:00 to 02:00 on 2024-10-27: 02:30 is one reading.
    const DateValue v = *DateValue::fromParts(2024, 10, 27, 2, 30, 0);
    EXPECT_EQ(v.toYmdHms(), "2024/10/27 02:30:00");
    // 45592 days after the base date is 2024-10-27, and 2.5 / 24 of a day is 02:30.
    EXPECT_DOUBLE_EQ(v.value(), 45592.0 + 2.5 / 24);
    // One hour later is 03:30, a single hour of readings, with no repeated hour from the zone.
    EXPECT_EQ(v.addSeconds(3600).toYmdHms(), "2024/10/27 03:30:00");
}

// UTC, which has neither gaps nor repeats, runs the same cases for comparison.
INSTANTIATE_TEST_SUITE_P(Zones, DateValueInZone,
                         ::testing::Values("Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "UTC"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        // Each zone text is passed through CaseNames::Of to give its case a name.
        return CaseNames::Of(QString::fromLatin1(info.param));
    });
} // namespace
