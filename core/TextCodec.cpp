/*
 * Maps bytes to text and back, one byte to one character. Bytes 0xA1-0xDF move onto U+FF61-U+FF9F,
 * and every other byte keeps its value as a Latin-1 character. encode reverses this and writes '?'
 * for anything else.
 */
#include "core/TextCodec.h"

namespace
{
constexpr unsigned char KanaFirstByte = 0xA1;
constexpr unsigned char KanaLastByte = 0xDF;
constexpr char16_t KanaFirstChar = 0xFF61;
constexpr char16_t KanaLastChar = 0xFF9F;
} // namespace

namespace TextCodec
{
QChar decodeByte(unsigned char byte)
{
    // For example, 0xB3 becomes U+FF61 + 0x12 = U+FF73.
    if (byte >= KanaFirstByte && byte <= KanaLastByte)
        return QChar(char16_t(KanaFirstChar + (byte - KanaFirstByte)));
    return QChar(char16_t(byte)); // ASCII and Latin-1 share their values
}

QString decode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text.append(decodeByte(static_cast<unsigned char>(b)));
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The kana test has to come first: these code points are above 0xFF and would otherwise
        // become '?'.
        if (u >= KanaFirstChar && u <= KanaLastChar)
            bytes.append(static_cast<char>(KanaFirstByte + (u - KanaFirstChar)));
        else if (u <= 0xFF)
            bytes.append(static_cast<char>(u));
        else
            bytes.append('?');
    }
    return bytes;
}
} // namespace TextCodec
