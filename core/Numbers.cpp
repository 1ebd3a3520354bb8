#include "core/Numbers.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// A number as decimal digits: value = 0.<digits> x 10^point, sign apart.
struct Decimal {
    bool negative = false;
    std::string digits;
    // For example, 12.5 is digits "125" with point 2, and 0.05 is digits "5" with point -1.
    int point = 0;
};

// Reads text such as "1.2500e+01". The "." is skipped, and the '+' is stepped over because
// from_chars does not accept it. Point is exponent + 1 because scientific form has one digit
// before the point, giving "125" with point 2. Zero is normalised to "0" with point 1.
Decimal fromScientific(const char *begin, const char *end)
{
    Decimal d;
    const char *p = begin;
    if (p != end && *p == '-') {
        d.negative = true;
        ++p;
    }
    int exponent = 0;
    for (; p != end; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
        else if (*p == 'e' || *p == 'E') {
            std::from_chars(p[1] == '+' ? p + 2 : p + 1, end, exponent);
            break;
        }
    }
    d.point = exponent + 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits == "0")
        d.point = 1;
    return d;
}

// to_chars precision counts digits after the point, hence significant - 1.
Decimal decimalOf(double value, int significant)
{
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    return fromScientific(buf, r.ptr);
}

Decimal decimalOf(float value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return fromScientific(buf, r.ptr);
}

bool isZero(const Decimal &d)
{
    return d.digits.find_first_not_of('0') == std::string::npos;
}

// Keeps `places` digits after the point, rounding the rest half away from zero.
void roundTo(Decimal &d, int places)
{
    const int keep = d.point + places;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) {
        if (d.digits.empty()) {
            d.digits = "0";
            d.point = 1;
        }
        return;
    }
    int i = keep - 1;
    for (; i >= 0; --i) {
        if (d.digits[i] == '9') {
            d.digits[i] = '0';
        } else {
            ++d.digits[i];
            break;
        }
    }
    if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

struct Pattern {
    int minWhole = 0;
    bool grouping = false;
    bool hasPoint = false;
    int maxPlaces = 0;
    int minPlaces = 0;
};

// Any "0" in the whole part counts toward the minimum whole digits, and any "," turns grouping on.
// After the ".", "0" sets the minimum places and "0" plus "#" set the maximum. Other characters
// are ignored, so "#,##0.0#" gives minWhole 1, grouping, minPlaces 1 and maxPlaces 2.
Pattern parsePattern(const QString &format)
{
    Pattern p;
    const qsizetype dot = format.indexOf(u'.');
    const QString whole = dot < 0 ? format : format.left(dot);
    p.minWhole = static_cast<int>(whole.count(u'0'));
    p.grouping = whole.contains(u',');
    if (dot >= 0) {
        p.hasPoint = true;
        const QString places = format.mid(dot + 1);
        p.minPlaces = static_cast<int>(places.count(u'0'));
        p.maxPlaces = p.minPlaces + static_cast<int>(places.count(u'#'));
    }
    return p;
}

// Positions outside the stored digits read as '0', which supplies the zeros implied by the point:
// ("12", point 4) renders as 1200.
QString digitAt(const Decimal &d, int index)
{
    return QString(index >= 0 && index < static_cast<int>(d.digits.size()) ? QChar(d.digits[index])
                                                                           : QChar(u'0'));
}

// When point <= 0 the whole part starts empty, so "#" with 0.5 gives ".5". Grouping inserts a
// comma every three digits from the right ("1,234,567"). The sign is added only if the rounded
// digits are not all zero: -0.04 with "0.0" rounds to "0" and prints "0.0".
QString render(Decimal d, const Pattern &p)
{
    roundTo(d, p.maxPlaces);
    QString whole;
    for (int i = 0; i < d.point; ++i)
        whole += digitAt(d, i);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (whole.size() < p.minWhole)
        whole.prepend(u'0');
    if (p.grouping) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString places;
    for (int i = 0; i < p.maxPlaces; ++i)
        places += digitAt(d, d.point + i);
    while (places.size() > p.minPlaces && places.endsWith(u'0'))
        places.chop(1);
    QString text = whole;
    if (p.hasPoint)
        text += u'.' + places;
    if (d.negative && !isZero(d))
        text.prepend(u'-');
    return text;
}

// exponent is the power of ten of the first digit. With significant 15, 1e15 has exponent 15 and
// gives "1E+15"; 0.000015 has exponent -5 and gives "1.5E-05". Otherwise maxPlaces equals the
// stored digits after the point, so render rounds nothing away. Its copy carries no sign, and the
// "-" is added once at the end.
QString renderGeneral(const Decimal &d, int significant)
{
    if (isZero(d))
        return QStringLiteral("0");
    const int exponent = d.point - 1;
    QString text;
    if (exponent >= significant || exponent < -4) {
        text = QChar(d.digits[0]);
        if (d.digits.size() > 1)
            text += u'.' + QString::fromLatin1(d.digits.substr(1));
        text += (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
                QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
    } else {
        Pattern p;
        p.minWhole = 1;
        p.maxPlaces = std::max(0, static_cast<int>(d.digits.size()) - d.point);
        p.hasPoint = p.maxPlaces > 0;
        Decimal copy = d;
        copy.negative = false;
        text = render(copy, p);
    }
    return d.negative ? u'-' + text : text;
}

// Strips blanks and reads sign, digits, point and exponent; `end` receives where the number stopped.
struct Scan {
    QByteArray ascii; // the number in a form strtod reads
    qsizetype end = 0;
    int digits = 0;
};

// With skipBlanksInside, blanks may appear before the number, after the sign and between digits,
// so "1 2.5x" reads "12.5". A second "." ends the scan, and a "+" is consumed without being
// written. "D" is accepted as an exponent letter and written as "e". An exponent without digits is
// dropped and end stays at the letter, so "1E" fails parseNumber but gives 1 from leadingNumber.
Scan scanNumber(const QString &s, qsizetype i, bool skipBlanksInside)
{
    Scan r;
    const auto skip = [&] {
        while (skipBlanksInside && i < s.size() &&
               (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
            ++i;
    };
    const auto isDigit = [&](qsizetype k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
    skip();
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            r.ascii += '-';
        ++i;
        skip();
    }
    bool point = false;
    for (; i < s.size(); ++i, skip()) {
        if (isDigit(i)) {
            r.ascii += char(s[i].unicode());
            ++r.digits;
        } else if (s[i] == u'.' && !point) {
            point = true;
            r.ascii += '.';
        } else {
            break;
        }
    }
    r.end = i;
    if (r.digits == 0 || i >= s.size())
        return r;
    const QChar e = s[i].toUpper();
    if (e != u'E' && e != u'D')
        return r;
    qsizetype j = i + 1;
    QByteArray exponent = "e";
    while (skipBlanksInside && j < s.size() && s[j].isSpace())
        ++j;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
        exponent += char(s[j++].unicode());
    bool any = false;
    for (; j < s.size(); ++j) {
        if (isDigit(j)) {
            exponent += char(s[j].unicode());
            any = true;
        } else if (!(skipBlanksInside && s[j].isSpace())) {
            break;
        }
    }
    if (any) {
        r.ascii += exponent;
        r.end = j;
    }
    return r;
}

// 32767.5 rounds to the even value 32768, which reaches -lowest and is refused for qint16, while
// -32768 is accepted.
template <typename Int> std::optional<Int> roundedInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // the default rounding mode sends halves to even
    // The bound above is -min (a power of two, exact as a double): max itself is not exact for 64 bits.
    const double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    if (r < lowest || r >= -lowest)
        return std::nullopt;
    return static_cast<Int>(r);
}

// The length limit applies before parsing, so "0000FFFF" is refused for 16 bits. A sign is
// rejected explicitly. The cast through the unsigned type gives two's complement: "FFFF" -> 65535
// -> -1.
template <typename Int, typename Unsigned> std::optional<Int> hexTo(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 16);
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-'))
        return std::nullopt;
    return static_cast<Int>(static_cast<Unsigned>(v));
}
} // namespace

namespace Numbers
{
std::optional<qint16> toInt16(double value)
{
    return roundedInt<qint16>(value);
}

std::optional<qint32> toInt32(double value)
{
    return roundedInt<qint32>(value);
}

std::optional<qint64> toInt64(double value)
{
    return roundedInt<qint64>(value);
}

// Outer whitespace is trimmed, and the rest must be the number, so "1.5D3" gives 1500. A failed
// conversion and an infinite result both give nothing.
std::optional<double> parseNumber(const QString &text)
{
    const QString t = text.trimmed();
    const Scan s = scanNumber(t, 0, false);
    if (s.digits == 0 || s.end != t.size())
        return std::nullopt;
    bool ok = false;
    const double v = s.ascii.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumeric(const QString &text)
{
    return parseNumber(text).has_value();
}

std::optional<qint16> parseInt16(const QString &text)
{
    const auto v = parseNumber(text);
    return v ? toInt16(*v) : std::nullopt;
}

std::optional<qint32> parseInt32(const QString &text)
{
    const auto v = parseNumber(text);
    return v ? toInt32(*v) : std::nullopt;
}

std::optional<qint16> hexToInt16(const QString &hexDigits)
{
    return hexTo<qint16, quint16>(hexDigits, 4);
}

std::optional<qint32> hexToInt32(const QString &hexDigits)
{
    return hexTo<qint32, quint32>(hexDigits, 8);
}

// A text with no digits returns 0 with ok still true; only a failed or infinite conversion sets ok
// to false.
double leadingNumber(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const Scan s = scanNumber(text, 0, true);
    if (s.digits == 0)
        return 0.0;
    bool converted = false;
    const double v = s.ascii.toDouble(&converted);
    if (!converted || !std::isfinite(v)) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return v;
}

// Non-finite values bypass the patterns. Using 15 significant digits turns 2.675, stored in binary
// just below it, into "2.67500000000000", which rounds to 2.68.
QString formatNumber(double value, const QString &format)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (format.isEmpty())
        return generalNumber(value);
    return render(decimalOf(value, 15), parsePattern(format));
}

QString formatNumber(float value, const QString &format)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (format.isEmpty())
        return generalNumber(value);
    return render(decimalOf(value), parsePattern(format));
}

QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return renderGeneral(decimalOf(value, 15), 15);
}

// The float is widened to a double and written with 7 significant digits: 0.1f, which is
// 0.100000001490116 as a double, prints as "0.1".
QString generalNumber(float value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    return renderGeneral(decimalOf(static_cast<double>(value), 7), 7);
}

// The negated <= also rejects NaN, since every comparison with NaN is false.
std::optional<float> toSingle(double value)
{
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::nullopt;
    return static_cast<float>(value);
}

std::optional<float> exactSingle(double value)
{
    const std::optional<float> single = toSingle(value);
    return single && static_cast<double>(*single) == value ? single : std::nullopt;
}

// A double that came from 0.1f prints as "0.1" through the float path; through the double path it
// would print as "0.100000001490116".
QString storedNumber(double value, const QString &format)
{
    if (const std::optional<float> single = exactSingle(value))
        return formatNumber(*single, format);
    return formatNumber(value, format);
}
} // namespace Numbers
