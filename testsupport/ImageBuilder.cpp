/*
 * Builds byte images in a QByteArray: every writer ends in PutBytes, which overwrites in place so
 * the image size never changes, and each returns the builder for chaining.
 */
#include "testsupport/ImageBuilder.h"

#include "core/TextCodec.h"

#include <QFile>

ImageBuilder::ImageBuilder(qint32 size) : m_image(size, char(0xFF)) {}

ImageBuilder &ImageBuilder::PutBytes(qint32 offset, const QByteArray &bytes)
{
    // The check runs only in debug builds; the 64-bit sum cannot overflow for offsets near the
    // qint32 limit.
    Q_ASSERT(offset >= 0 && qint64(offset) + bytes.size() <= m_image.size());
    m_image.replace(offset, bytes.size(), bytes);
    return *this;
}

ImageBuilder &ImageBuilder::PutByte(qint32 offset, quint8 byte)
{
    return PutBytes(offset, QByteArray(1, char(byte)));
}

ImageBuilder &ImageBuilder::PutHex(qint32 offset, const char *hex)
{
    QByteArray digits(hex);
    // For example, "EE EE 00 01" becomes four bytes: EE EE 00 01.
    digits.replace(' ', QByteArray());
    return PutBytes(offset, QByteArray::fromHex(digits));
}

ImageBuilder &ImageBuilder::Fill(qint32 offset, qint32 count, quint8 byte)
{
    return PutBytes(offset, QByteArray(count, char(byte)));
}

ImageBuilder &ImageBuilder::PutBE16(qint32 offset, quint16 value)
{
    QByteArray bytes(2, '\0');
    // 0x1234 is written as 12 34.
    bytes[0] = char(value >> 8);
    bytes[1] = char(value & 0xFF);
    return PutBytes(offset, bytes);
}

ImageBuilder &ImageBuilder::PutDate(qint32 offset, int year, int month, int day, int hour, int minute,
                                    int second)
{
    QByteArray bytes;
    // Each field is cut to one byte: 2024-05-06 07:08:09 gives 18 05 06 07 08 09, and a year
    // outside 2000 to 2255 wraps.
    for (int field : {year - 2000, month, day, hour, minute, second})
        bytes.append(char(quint8(field)));
    return PutBytes(offset, bytes);
}

ImageBuilder &ImageBuilder::PutDate(qint32 offset, const QDateTime &dateTime)
{
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    return PutDate(offset, d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

ImageBuilder &ImageBuilder::PutText(qint32 offset, const QString &text, int width, char pad)
{
    QByteArray bytes = TextCodec::encode(text).left(width);
    // "CH4" at width 10 gets seven pad bytes; a longer text is cut, and the pad count is then
    // zero.
    bytes.append(QByteArray(width - bytes.size(), pad));
    return PutBytes(offset, bytes);
}

ImageBuilder &ImageBuilder::PutMarker(qint32 offset, quint8 sectionKind, quint16 logNo)
{
    PutHex(offset, "EE EE");
    PutBE16(offset + 2, logNo);
    // For logNo 1 and kind 0 the bytes are EE EE 00 01 00.
    return PutByte(offset + 4, sectionKind);
}

bool ImageBuilder::SaveTo(const QString &path) const
{
    QFile file(path);
    // A failed open, a short write or a failed flush gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_image) == m_image.size() &&
           file.flush();
}
