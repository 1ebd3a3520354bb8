#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <compare>
#include <limits>
#include <optional>

// A wall-clock date-time without a time zone (the instrument keeps no daylight-saving time), as the
// database and the trend files hold it: days since 1899-12-30 as a double, the
// fraction being the time of day. For values below zero the fraction still counts forward from
// midnight (-1.25 is 1899-12-29 06:00), as the stored form has always meant.
class DateValue
{
  public:
    constexpr DateValue() = default;
    constexpr explicit DateValue(double days) : m_days(days) {}

    constexpr double value() const { return m_days; }
    // A finite value between the years 100 and 9999; the others convert to an invalid QDateTime and
    // to empty texts.
    bool isValid() const;
    constexpr auto operator<=>(const DateValue &) const = default;

    // Takes the reading the QDateTime shows in its own time spec (local, UTC or a zone).
    static DateValue fromDateTime(const QDateTime &dateTime);
    static DateValue fromDate(const QDate &date, const QTime &time = QTime(0, 0));
    // Calendar fields; nothing when they name no real date or time.
    static std::optional<DateValue> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                              int second = 0);
    static DateValue now();
    // The local reading with its milliseconds cut off: stored dates carry whole seconds.
    static DateValue nowToTheSecond();

    // Reads "yyyy/mm/dd hh:nn:ss" and its relatives: "/" or "-" between the date fields, one- or
    // two-digit fields, the time (with or without seconds) optional; outer blanks are ignored.
    static std::optional<DateValue> fromText(const QString &text);

    // The wall-clock reading, rounded to the millisecond, as a QDateTime in UTC: a reading without a
    // zone, so one that a daylight-saving change skips in the local zone still exists. Compare it
    // with UTC QDateTimes, or take its date() and time().
    QDateTime toDateTime() const;
    QDate date() const;
    QTime time() const;

    DateValue addSeconds(double seconds) const { return DateValue(m_days + seconds / 86400.0); }
    // Seconds from this value to the later one (negative when `later` is earlier).
    double secondsTo(const DateValue &later) const;

    // Text forms; the time is rounded to the whole second.
    QString toYmdHms() const; // "yyyy/mm/dd hh:nn:ss"
    QString toMdHms() const;  // "mm/dd hh:nn:ss"
    QString toHms() const;    // "hh:nn:ss" (time of day; also an elapsed time under a day)
    QString format(const QString &qtPattern) const; // any QDateTime pattern
    // The locale's "General Date": short date with a four-digit year and the time with seconds; only
    // the date when the time is midnight, only the time when the day part is zero.
    QString toGeneralDate(const QLocale &locale = QLocale()) const;
    // Reads a text that toGeneralDate wrote in the same locale (date and time, date alone or time
    // alone); nothing for any other text.
    static std::optional<DateValue> fromGeneralDate(const QString &text, const QLocale &locale = QLocale());

  private:
    double m_days = 0.0;
};

// The date value that marks "no date" in records and in the database.
inline constexpr DateValue NoDate{2.0};

// What a stored NULL date reads back as: no reading at all, so every text form of it is empty and,
// bound again, it stores NULL. Never the current time: a missing date is shown as missing.
inline constexpr DateValue EmptyDate{std::numeric_limits<double>::quiet_NaN()};
