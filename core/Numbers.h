#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The number rules the stored files, the instrument texts and the screens were made with. Decimal
// separator is always "."; texts with thousands separators or currency signs are not numbers.
namespace Numbers
{
// Whole-number conversion: halves go to the even neighbour (2.5 -> 2, 3.5 -> 4); nothing when the
// rounded value does not fit (overflow) or the value is not finite. Every stored or decoded double
// that becomes an integer goes through one of these: a file can hold any double.
std::optional<qint16> toInt16(double value);
std::optional<qint32> toInt32(double value);
std::optional<qint64> toInt64(double value);

// A numeric text: outer blanks, one sign, digits with at most one ".", at least one digit, and an
// optional exponent ("E" or "D", sign, digits). Finite values only.
bool isNumeric(const QString &text);
std::optional<double> parseNumber(const QString &text);
std::optional<qint16> parseInt16(const QString &text); // parseNumber, then toInt16
std::optional<qint32> parseInt32(const QString &text);

// "&H" followed by the text as a 16-bit (1-4 digits, two's complement: "FFFF" is -1) or 32-bit (1-8
// digits) integer; nothing for any other text.
std::optional<qint16> hexToInt16(const QString &hexDigits);
std::optional<qint32> hexToInt32(const QString &hexDigits);

// The number at the start of a text: blanks, tabs and line feeds anywhere are skipped, reading stops
// at the first character that cannot continue the number; 0 when there is none. `ok` turns false
// (and the result is 0) only when the number is too large for a double.
double leadingNumber(const QString &text, bool *ok = nullptr);

// Formats such as "#0", "0.00", "#0.000" and "#,##0.0": "0" a digit always shown, "#" a digit shown
// when significant, "," in the whole part groups thousands. Rounds half away from zero on the
// decimal digits the value is written with (15 significant digits for a double, the shortest exact
// form for a float), so 0.25 -> "0.3" and 2.675 -> "2.68". A result that rounds to zero has no sign.
// The empty format gives the general form below.
QString formatNumber(double value, const QString &format);
QString formatNumber(float value, const QString &format);

// The general text form of a number: up to 15 significant digits for a double and 7 for a float,
// no trailing zeros, exponent form ("1E+15", "1.5E-05") for very large or very small values.
QString generalNumber(double value);
QString generalNumber(float value);

// The single nearest the value; nothing for a value beyond a single's range or not a number (which
// no single can stand for: converting it would give infinity).
std::optional<float> toSingle(double value);
// The single that holds the value exactly; nothing for a value beyond a single's range or between two
// singles (converting those would give infinity or another number).
std::optional<float> exactSingle(double value);
// A stored value (the store's columns are doubles): one a single holds exactly - every value decoded
// from the instrument - is written as that single (0.1 read as a single stays "0.1"), any other with a
// double's digits, so a value beyond a single's range shows as its number, never as "inf".
QString storedNumber(double value, const QString &format);
} // namespace Numbers
