/*
 * Converts between the stored day-count double and wall-clock readings, and between those readings
 * and text. Every conversion goes through one straight millisecond line from the base midnight.
 * linearMs maps the stored form onto that line, fromLinearMs splits a point into a UTC date and
 * time of day, and daysFromLinearMs maps a point back. Text forms first round to the whole second
 * through roundedToSecond. The locale forms widen Qt's short patterns the same way for writing and
 * for reading, so fromGeneralDate accepts what toGeneralDate wrote.
 */
#include "core/DateValue.h"

#include <QRegularExpression>
#include <cmath>

namespace
{
constexpr qint64 MsPerDay = 86400000;
constexpr double FirstDay = -657434.0; // 0100-01-01
constexpr double LastDay = 2958466.0;  // 10000-01-01
// Day 0 of the stored form; each day count is added to this date.
const QDate BaseDate(1899, 12, 30);

// The value as milliseconds on a straight time line from the base date's midnight.
qint64 linearMs(double days)
{
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    // The fraction is added forward even when the whole part is negative, so -1.25 gives -86400000
    // + 21600000 = -64800000 ms, which is 06:00 on the day before the base date. llround rounds to
    // the nearest millisecond.
    return static_cast<qint64>(whole) * MsPerDay + std::llround(fraction * MsPerDay);
}

double daysFromLinearMs(qint64 ms)
{
    // From the base midnight onward the stored form and the straight line agree, so plain division
    // is enough.
    if (ms >= 0)
        return static_cast<double>(ms) / MsPerDay;
    // Before the base date the day counts down but the time of day still counts up.
    const qint64 day = (ms - (MsPerDay - 1)) / MsPerDay;
    const qint64 inDay = ms - day * MsPerDay;
    return static_cast<double>(day) - static_cast<double>(inDay) / MsPerDay;
}

QDateTime fromLinearMs(qint64 ms)
{
    qint64 day = ms / MsPerDay;
    qint64 inDay = ms % MsPerDay;
    // C++ division truncates toward zero, so a negative remainder is moved into the previous day.
    // For -64800000 ms, day goes from 0 to -1 and inDay becomes 21600000 (06:00).
    if (inDay < 0) {
        inDay += MsPerDay;
        --day;
    }
    // UTC has no daylight-saving gaps or repeats, so every wall-clock reading exists in it whatever
    // the machine's zone; the value is a reading, never an instant of a zone.
    return QDateTime(BaseDate.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(inDay)), Qt::UTC);
}

QDateTime roundedToSecond(double days)
{
    qint64 ms = linearMs(days);
    // This is the millisecond part, made non-negative so that points before the base date round
    // the same way. Halves round up: 23:59:59.600 has a rest of 600, gains 400 ms and becomes the
    // next midnight.
    const qint64 rest = ((ms % 1000) + 1000) % 1000;
    ms += rest >= 500 ? 1000 - rest : -rest;
    return fromLinearMs(ms);
}

// Qt's short patterns give a two-digit year in some locales and no seconds; the general form shows both.
QString widenedDatePattern(QString pattern)
{
    // Every "yy" becomes "yyyy" only when no four-digit year is already there, so "M/d/yy" becomes
    // "M/d/yyyy".
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

QString timePatternWithSeconds(QString pattern)
{
    if (pattern.contains(QLatin1String("ss")))
        return pattern;
    const qsizetype minutes = pattern.indexOf(QLatin1String("mm"));
    if (minutes < 0)
        return pattern;
    // The seconds take the same separator that stands before the minutes, or ':' when a letter or
    // nothing stands there. For example, "h:mm AP" becomes "h:mm:ss AP".
    const QChar separator =
        minutes > 0 && !pattern.at(minutes - 1).isLetter() ? pattern.at(minutes - 1) : QChar(u':');
    pattern.insert(minutes + 2, QString(separator) + QLatin1String("ss"));
    return pattern;
}
} // namespace

DateValue DateValue::fromDateTime(const QDateTime &dateTime)
{
    return fromDate(dateTime.date(), dateTime.time());
}

DateValue DateValue::fromDate(const QDate &date, const QTime &time)
{
    // An invalid time counts as midnight. The total is a point on the straight line, so dates
    // before the base date come back in the stored form.
    const qint64 ms = BaseDate.daysTo(date) * MsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
    return DateValue(daysFromLinearMs(ms));
}

std::optional<DateValue> DateValue::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // QDate and QTime do the checking: 2023-02-29 and hour 24 both give invalid objects and so
    // nothing.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return fromDate(date, time);
}

DateValue DateValue::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

DateValue DateValue::nowToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    // Rebuilding the QTime from hours, minutes and seconds drops the milliseconds.
    return fromDate(now.date(), QTime(time.hour(), time.minute(), time.second()));
}

std::optional<DateValue> DateValue::fromText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A group that did not take part captures an empty text and reads as 0, so a date alone is
    // midnight and a missing seconds field is 0.
    const auto field = [&m](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    return fromParts(field(1), field(2), field(3), field(4), field(5), field(6));
}

bool DateValue::isValid() const
{
    // NaN and infinities fail isfinite. The range is half-open, so LastDay itself is not valid.
    return std::isfinite(m_days) && m_days >= FirstDay && m_days < LastDay;
}

QDateTime DateValue::toDateTime() const
{
    if (!isValid())
        return QDateTime();
    return fromLinearMs(linearMs(m_days));
}

QDate DateValue::date() const
{
    return toDateTime().date();
}

QTime DateValue::time() const
{
    return toDateTime().time();
}

double DateValue::secondsTo(const DateValue &later) const
{
    if (!isValid() || !later.isValid())
        return later.m_days * 86400.0 - m_days * 86400.0;
    // Both ends go through linearMs, so values on either side of the base date are measured on the
    // same straight line, to the millisecond.
    return static_cast<double>(linearMs(later.m_days) - linearMs(m_days)) / 1000.0;
}

QString DateValue::toYmdHms() const
{
    return format(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString DateValue::toMdHms() const
{
    return format(QStringLiteral("MM/dd HH:mm:ss"));
}

QString DateValue::toHms() const
{
    return format(QStringLiteral("HH:mm:ss"));
}

QString DateValue::format(const QString &qtPattern) const
{
    if (!isValid())
        return QString();
    // Rounding happens before formatting, so a carry can change the date as well as the seconds.
    return roundedToSecond(m_days).toString(qtPattern);
}

QString DateValue::toGeneralDate(const QLocale &locale) const
{
    if (!isValid())
        return QString();
    const QDateTime dt = roundedToSecond(m_days);
    const QString datePart =
        locale.toString(dt.date(), widenedDatePattern(locale.dateFormat(QLocale::ShortFormat)));
    const QString timePart =
        locale.toString(dt.time(), timePatternWithSeconds(locale.timeFormat(QLocale::ShortFormat)));
    // This tests the unrounded value. Any value strictly between -1 and 1 has a day part of zero
    // and shows only its time, as 0.5 shows 12:00:00.
    if (std::trunc(m_days) == 0.0)
        return timePart;
    if (dt.time() == QTime(0, 0))
        return datePart;
    return datePart + u' ' + timePart;
}

std::optional<DateValue> DateValue::fromGeneralDate(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    const QString datePattern = widenedDatePattern(locale.dateFormat(QLocale::ShortFormat));
    const QString timePattern = timePatternWithSeconds(locale.timeFormat(QLocale::ShortFormat));
    // The three attempts follow the three forms toGeneralDate can write: date and time first, then
    // the date alone, then the time alone.
    const QDateTime both = locale.toDateTime(trimmed, datePattern + u' ' + timePattern);
    if (both.isValid())
        return fromDate(both.date(), both.time());
    const QDate date = locale.toDate(trimmed, datePattern);
    if (date.isValid())
        return fromDate(date);
    const QTime time = locale.toTime(trimmed, timePattern);
    if (time.isValid())
        return DateValue(time.msecsSinceStartOfDay() / 86400000.0);
    return std::nullopt;
}
