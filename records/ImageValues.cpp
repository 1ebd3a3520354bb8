/*
 * Reads big-endian numbers, marker values and text out of a byte array of log records. Any
 * requested span outside the array gives an empty optional. Inside is the one bounds check that
 * Byte, BE16, Single and Text make. The other readers build on those: SignedBE16 and ScaledValue
 * on BE16, TrimmedText on Text and TrimBlanks, and FourByteValue on Single after its marker tests.
 * No reader keeps state between calls.
 */
#include "records/ImageValues.h"

#include "core/modBinaryDump.h"
#include "core/modGasCommon.h"
#include "core/modTrendFile.h"

#include <cmath>

namespace ImageValues
{

bool Inside(const QByteArray &bytes, qsizetype index, qsizetype count)
{
    // Negative index or count is refused outright. A zero count at index == size passes. Example:
    // size 10, index 8, count 2 passes since 10 <= 10, while count 3 fails.
    return index >= 0 && count >= 0 && index + count <= bytes.size();
}

std::optional<quint8> Byte(const QByteArray &bytes, qsizetype index)
{
    if (!Inside(bytes, index, 1))
        return std::nullopt;
    return static_cast<quint8>(bytes[index]);
}

std::optional<quint16> BE16(const QByteArray &bytes, qsizetype index)
{
    if (!Inside(bytes, index, 2))
        return std::nullopt;
    // High byte first: bytes 01 F4 give 1*256 + 244 = 500.
    return static_cast<quint16>(static_cast<quint8>(bytes[index]) * 256 +
                                static_cast<quint8>(bytes[index + 1]));
}

std::optional<qint16> SignedBE16(const QByteArray &bytes, qsizetype index)
{
    const auto raw = BE16(bytes, index);
    // Raw values above 0x7FFF are refused rather than wrapped, so only 00 00 to 7F FF come back,
    // all non-negative.
    if (!raw || *raw > 0x7FFF)
        return std::nullopt;
    return static_cast<qint16>(*raw);
}

std::optional<float> ScaledValue(const QByteArray &bytes, qsizetype index, int point)
{
    const auto raw = BE16(bytes, index);
    if (!raw)
        return std::nullopt;
    // Both bytes lie inside the array because BE16 has already checked them. A non-zero marker
    // code is returned as it stands, unscaled.
    const qint32 marker =
        modBinaryDump::MarkerCode(static_cast<quint8>(bytes[index]), static_cast<quint8>(bytes[index + 1]));
    if (marker != 0)
        return static_cast<float>(marker);
    // Example: raw 500 with point 1 gives 50.0, and with point 0 gives 500.0.
    return static_cast<float>(*raw / std::pow(10.0, point));
}

std::optional<float> FourByteValue(const QByteArray &bytes, qsizetype index)
{
    if (!Inside(bytes, index, 4))
        return std::nullopt;
    const QByteArray four = bytes.mid(index, 4);
    // The marker patterns are tested before the float read, so they never come back as IEEE
    // values.
    if (four == QByteArray(4, char(0xDD)) || four == QByteArray(4, char(0xFF)))
        return modGasCommon::NoValue;
    if (four == QByteArray(4, char(0xFE)))
        return modGasCommon::FEValue;
    return Single(bytes, index);
}

std::optional<float> Single(const QByteArray &bytes, qsizetype index)
{
    if (!Inside(bytes, index, 4))
        return std::nullopt;
    return modTrendFile::BigEndianSingle(static_cast<qint32>(index), bytes);
}

std::optional<QString> Text(const QByteArray &bytes, qsizetype index, int count)
{
    if (!Inside(bytes, index, count))
        return std::nullopt;
    return modBinaryDump::BytesToText(bytes, static_cast<qint16>(index), static_cast<qint16>(count));
}

std::optional<QString> TrimmedText(const QByteArray &bytes, qsizetype index, int count)
{
    const auto text = Text(bytes, index, count);
    return text ? std::optional<QString>(TrimBlanks(*text)) : std::nullopt;
}

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    // This loop stops at first, so an all-blank string gives an empty result. Example: "  ab "
    // gives "ab".
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace ImageValues
