/*
 * Builds log blocks in a memory image and encodes entries for them, with 16-bit values written
 * high byte first.
 */
#include "testsupport/EventImageBuilder.h"

namespace
{
QByteArray BE16(quint16 value)
{
    QByteArray bytes;
    // High byte first: 0x1234 becomes the bytes 12 34.
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
    return bytes;
}
} // namespace

qint32 EventImageBuilder::PutBlock(qint32 area, int block, const Header &header, const QByteArray &entries,
                                   bool endMark)
{
    const qint32 o = BlockOffset(area, block);
    Fill(o, PageSize, 0x00);
    // The list starts two bytes past the header's end; those two bytes stay zero from the Fill
    // above.
    const qint32 list = PutLogBlockHeader(o, header) + 2;
    PutBytes(list, entries);
    if (endMark)
        PutByte(list + qint32(entries.size()), 0xFF);
    return o;
}

QByteArray EventImageBuilder::EventEntry(quint8 gasByte, quint8 status)
{
    QByteArray bytes;
    bytes.append(char(gasByte)).append(char(status));
    return bytes;
}

QByteArray EventImageBuilder::CalibrationEntry(quint8 code, quint16 before, quint16 after)
{
    // Five bytes: the code, then before and after, each high byte first.
    return QByteArray(1, char(code)) + BE16(before) + BE16(after);
}

QByteArray EventImageBuilder::BumpEntry(quint8 code, quint16 before, quint16 after, quint8 judge)
{
    // Six bytes: a calibration entry with the judge byte after it.
    return CalibrationEntry(code, before, after) + QByteArray(1, char(judge));
}
