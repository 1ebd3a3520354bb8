#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Builds a memory image in memory for tests: starts blank (every byte FF) and takes bytes, dates, texts
// and record markers at image offsets. Log-block builders of the record kinds build on it.
class ImageBuilder
{
  public:
    static constexpr qint32 FullSize = 0x80000;

    explicit ImageBuilder(qint32 size = FullSize);

    ImageBuilder &PutBytes(qint32 offset, const QByteArray &bytes);
    ImageBuilder &PutByte(qint32 offset, quint8 byte);
    // Bytes written as hexadecimal pairs, blanks allowed between them ("EE EE 00 01").
    ImageBuilder &PutHex(qint32 offset, const char *hex);
    ImageBuilder &Fill(qint32 offset, qint32 count, quint8 byte);
    // Big-endian 16-bit word.
    ImageBuilder &PutBE16(qint32 offset, quint16 value);
    // Six-byte image date: year - 2000, month, day, hour, minute, second (each as given, unchecked).
    ImageBuilder &PutDate(qint32 offset, int year, int month, int day, int hour, int minute, int second);
    ImageBuilder &PutDate(qint32 offset, const QDateTime &dateTime);
    // Text through the instrument codec, cut or padded to width bytes with pad.
    ImageBuilder &PutText(qint32 offset, const QString &text, int width, char pad = ' ');
    // A record start: EE EE, the log number (big-endian) and the section kind byte at offset + 4.
    ImageBuilder &PutMarker(qint32 offset, quint8 sectionKind = 0x00, quint16 logNo = 1);

    const QByteArray &Bytes() const { return m_image; }
    QByteArray &Bytes() { return m_image; }
    QByteArray Slice(qint32 offset, qint32 count) const { return m_image.mid(offset, count); }

    // Writes the whole image to path (replacing it); false on failure.
    bool SaveTo(const QString &path) const;

  private:
    QByteArray m_image;
};
