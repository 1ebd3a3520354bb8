/*
 * Lays logs into the image at the offsets of the snap-shot page, power-event block and log-block
 * header, through ImageBuilder's writers. Date and Single make raw field bytes, so callers can put
 * markers in their place instead.
 */
#include "testsupport/LogImageBuilder.h"

#include <cstring>

QByteArray LogImageBuilder::Date(int year, int month, int day, int hour, int minute, int second)
{
    QByteArray bytes;
    for (int field : {year - 2000, month, day, hour, minute, second})
        bytes.append(char(quint8(field)));
    return bytes;
}

QByteArray LogImageBuilder::Single(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((bits >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

bool LogImageBuilder::SnapShot::HasGasBlock() const
{
    return (gasCode >= 0x02 && gasCode <= 0x07) || (gasCode >= 0x22 && gasCode <= 0x27) ||
           (gasCode >= 0x42 && gasCode <= 0x47) || gasCode == 0x32;
}

LogImageBuilder &LogImageBuilder::PutSnapShot(int page, const SnapShot &shot)
{
    // Page n starts at SnapShotArea + n * 0x100, so page 2 starts at 0x30200.
    const qint32 o = SnapShotArea + page * PageSize;
    // The page is zeroed first, so bytes that no field sets read 00 instead of the blank FF.
    Fill(o, PageSize, 0x00);
    PutMarker(o, 0x00, shot.logNo);
    PutText(o + 5, shot.userID, 16);
    PutText(o + 21, shot.stationID, 16);
    // The serial number is padded with blanks and then cut to exactly 20 bytes.
    PutBytes(o + 38, (shot.serialNo + QByteArray(20, ' ')).left(20));
    PutBE16(o + 58, shot.interval);
    PutByte(o + 60, shot.gasCode);
    if (shot.HasGasBlock()) {
        // Gas-block offsets count from the code byte at page offset 60.
        const qint32 g = o + 60;
        PutBE16(g + 1, shot.spe);
        PutText(g + 3, shot.name, 16);
        PutText(g + 19, shot.name1, 16);
        PutText(g + 35, shot.name2, 16);
        PutText(g + 51, shot.name3, 16);
        PutBytes(g + 67, Single(shot.dispLimitUpper));
        PutBytes(g + 71, Single(shot.dispLimitLower));
        PutBytes(g + 76, Single(shot.digit1));
        PutText(g + 80, shot.unit1, 13);
        PutBytes(g + 94, Single(shot.digit2));
        PutText(g + 98, shot.unit2, 13);
        PutBytes(g + 112, shot.warning);
        PutBytes(g + 116, shot.alarm);
        PutBytes(g + 120, shot.changeAt);
    }
    // With a gas block the date goes at page offset 184 and the value at 192, with status and
    // range just after the four value bytes.
    PutBytes(o + shot.DateAt(), shot.date);
    PutBytes(o + shot.ValueAt(), shot.value);
    PutByte(o + shot.ValueAt() + 4, shot.status);
    PutByte(o + shot.ValueAt() + 5, shot.range);
    return *this;
}

LogImageBuilder &LogImageBuilder::PutPowerEvent(int block, quint16 logCnt, const QByteArray &date,
                                                quint8 powerType)
{
    // Block n starts at n * 0x100 from the image start, so block 3 starts at 0x300.
    const qint32 o = block * PageSize;
    PutBE16(o, logCnt);
    PutBytes(o + 2, date);
    PutByte(o + 8, powerType);
    return *this;
}

qint32 LogImageBuilder::PutLogBlockHeader(qint32 offset, const Header &header)
{
    PutMarker(offset, header.sectionKind, header.logNo);
    PutText(offset + 5, header.userID, 16);
    PutText(offset + 21, header.stationID, 16);
    PutBytes(offset + 38, (header.serialNo + QByteArray(20, ' ')).left(20));
    PutBE16(offset + 58, header.interval);
    qint32 at = offset + 60;
    // Gas blocks start at offset + 60 and take 26 bytes each.
    for (const GasBlock &gas : header.gases) {
        PutByte(at, gas.code);
        PutText(at + 1, gas.name, 10);
        PutBE16(at + 11, gas.full);
        PutBE16(at + 13, gas.desit);
        PutByte(at + 15, gas.pointAndUnit);
        PutBytes(at + 16, gas.warning);
        PutBytes(at + 18, gas.alarm);
        PutBytes(at + 20, gas.stel);
        PutBytes(at + 22, gas.twa);
        PutBytes(at + 24, gas.ratio);
        at += 26;
    }
    PutByte(at, header.endCode);
    // With one gas block at offset 0, the end code sits at 86. Without a range block the date is
    // at 87, the lunch-break byte at 93, and 94 is returned. With end code 08, 28 or 48, the six
    // range words fill 87 to 98, the date moves to 100, and 107 is returned.
    if (header.endCode == 0x08 || header.endCode == 0x28 || header.endCode == 0x48) {
        for (size_t i = 0; i < header.range.size(); ++i)
            PutBE16(at + 1 + 2 * qint32(i), header.range[i]);
        at += 13;
    }
    PutBytes(at + 1, header.date);
    PutByte(at + 7, header.lunchBreak);
    return at + 8;
}
