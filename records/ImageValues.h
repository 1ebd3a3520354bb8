#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Fields of the memory image's log records. Every reader checks that the field lies inside the
// array and answers nothing when it does not, so a damaged block fails instead of reading past it.
namespace ImageValues
{
inline constexpr quint8 RecordMarkerByte = 0xEE;

// True when the count bytes from index lie inside the array.
bool Inside(const QByteArray &bytes, qsizetype index, qsizetype count);

std::optional<quint8> Byte(const QByteArray &bytes, qsizetype index);
// Big-endian unsigned 16-bit value.
std::optional<quint16> BE16(const QByteArray &bytes, qsizetype index);
// Big-endian 16-bit value taken as signed; nothing when it does not fit (80 00 to FF FF).
std::optional<qint16> SignedBE16(const QByteArray &bytes, qsizetype index);
// A two-byte value field: the marker value of DD DD, FE FE or FF FF, else BE16 / 10^point.
std::optional<float> ScaledValue(const QByteArray &bytes, qsizetype index, int point);
// A four-byte reading: DD DD DD DD and FF FF FF FF give NoValue, FE FE FE FE gives FEValue, anything
// else is a big-endian IEEE single.
std::optional<float> FourByteValue(const QByteArray &bytes, qsizetype index);
// A big-endian IEEE single without a marker test.
std::optional<float> Single(const QByteArray &bytes, qsizetype index);
// A text field (NUL read as a blank), blanks at both ends removed.
std::optional<QString> TrimmedText(const QByteArray &bytes, qsizetype index, int count);
// A text field as it stands.
std::optional<QString> Text(const QByteArray &bytes, qsizetype index, int count);

// Blanks (and only blanks) removed at both ends.
QString TrimBlanks(const QString &text);
} // namespace ImageValues
