#pragma once

#include <QByteArray>
#include <QString>

// Bytes of the instrument and of the memory image as text, and back. 0x20-0x7E are ASCII; 0xA1-0xDF
// are the single-byte katakana U+FF61-U+FF9F, the signs the instrument spells its glyphs with; every
// other byte stands for the Latin-1 character of its own value.
namespace TextCodec
{
QChar decodeByte(unsigned char byte);
QString decode(const QByteArray &bytes);
// The reverse mapping. A character that no byte stands for becomes "?".
QByteArray encode(const QString &text);
} // namespace TextCodec
