/*
 * Decodes the header of a log block in a memory-image byte array into LogHeaderFields and two
 * GasListEntry slots. Decode calls DecodeIdentity for the fixed part, then walks the gas list.
 * Each code byte names a slot and may set Sampling, and each 26-byte block goes to
 * DecodeGasInfoBlock until a non-gas code ends the list. An optional range block, the date and the
 * lunch-break byte follow. Bounds are checked through ImageValues before unchecked reads, failures
 * return false with a reason through the optional why, and st moves only after the whole header is
 * read.
 */
#include "records/LogBlockHeader.h"

#include "core/modBinaryDump.h"
#include "core/modGasCommon.h"
#include "records/ImageValues.h"

#include <cmath>

namespace LogBlockHeader
{
namespace
{
// Byte counts; GasListAt is measured from st, and a gas block spans its code byte through the two
// ratio bytes.
constexpr qsizetype GasListAt = 60;
constexpr qsizetype HeaderGasBlockSize = 26;
constexpr qsizetype RangeValues = 6;

// Returns false so a caller can fail with a reason in one statement; why may be null.
bool Failed(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

bool CutShort(QString *why)
{
    return Failed(why, QStringLiteral("log header cut short"));
}

// Gas slot and Sampling of a gas code: slot -1 when the byte ends the list; sampling -1 keeps it.
struct GasCode {
    int slot = -1;
    int sampling = -1;
};

// The three families give slots 0-5: 02-07 set Sampling 0, 22-27 keep it, 42-47 set it 1. For
// example 0x23 is slot 1 with Sampling kept. Any other byte, range codes included, ends the list.
GasCode DecodeGasCode(quint8 code)
{
    if (code >= 0x02 && code <= 0x07)
        return {code - 0x02, 0};
    if (code >= 0x22 && code <= 0x27)
        return {code - 0x22, -1};
    if (code >= 0x42 && code <= 0x47)
        return {code - 0x42, 1};
    return {};
}

bool StartsRangeBlock(quint8 code)
{
    return code == 0x08 || code == 0x28 || code == 0x48;
}
} // namespace

QString ApplySerial03Rule(const QString &serialNo)
{
    // Index 12 is the 13th character. The cut result is always 20 characters: the first 12 plus 8
    // blanks.
    if (serialNo.size() >= 13 && serialNo[12] == QChar(3))
        return serialNo.left(12) + QString(8, QLatin1Char(' '));
    return serialNo;
}

QString UnitText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("vol%");
    case 1:
        return QStringLiteral("%LEL");
    case 2:
        return QStringLiteral("ppm");
    case 3:
        return QStringLiteral("ppb");
    default:
        return QStringLiteral(" ");
    }
}

bool DecodeIdentity(const QByteArray &block, qsizetype st, LogHeaderFields &header, bool serial03Rule,
                    QString *why)
{
    using namespace ImageValues;
    // Every field is read before any is stored, so a block too short for any of them leaves the
    // header unchanged. Bytes st+4 and st+37 are not read.
    const auto logNo = BE16(block, st + 2);
    const auto user = Text(block, st + 5, 16);
    const auto station = Text(block, st + 21, 16);
    const auto serial = Text(block, st + 38, 20);
    const auto interval = BE16(block, st + 58);
    if (!logNo || !user || !station || !serial || !interval)
        return CutShort(why);
    header.LogNo = *logNo;
    header.setUserID(*user);
    header.setStationID(*station);
    header.setSerialNo(*serial);
    if (serial03Rule)
        header.SerialNo = ApplySerial03Rule(header.SerialNo);
    header.Interval = *interval;
    return true;
}

bool DecodeGasInfoBlock(const QByteArray &block, qsizetype at, GasListEntry &gas, QString *why)
{
    using namespace ImageValues;
    if (!Inside(block, at, HeaderGasBlockSize))
        return CutShort(why);
    // Inside has checked all 26 bytes, so these dereferences stay within the array. The low nibble
    // is the point and the high nibble the unit: 0x21 gives point 1, scale 10 and ppm, so a Full
    // of 1000 reads 100.
    const quint8 pointByte = *Byte(block, at + 15);
    const int point = pointByte & 0x0F;
    const double scale = std::pow(10.0, point);
    gas.Point = static_cast<qint16>(point);
    gas.Unit = UnitText(pointByte >> 4);
    gas.Name = *TrimmedText(block, at + 1, 10);
    gas.Full = static_cast<float>(*BE16(block, at + 11) / scale);
    gas.Desit = static_cast<float>(*BE16(block, at + 13) / scale);
    gas.Warning = *ScaledValue(block, at + 16, point);
    gas.Alarm = *ScaledValue(block, at + 18, point);
    gas.Stel = *ScaledValue(block, at + 20, point);
    gas.Twa = *ScaledValue(block, at + 22, point);
    const quint16 ratio = *BE16(block, at + 24);
    // The DD DD marker becomes NoDataValue without going through DecodeRawValue.
    gas.Ratio = ratio == 0xDDDD ? modGasCommon::NoDataValue
                                : static_cast<float>(modGasCommon::DecodeRawValue(ratio) / scale);
    gas.Enable = true;
    return true;
}

bool Decode(const QByteArray &block, qint16 &st, LogHeaderFields &header, std::array<GasListEntry, 2> &gases,
            const Options &options, QString *why)
{
    using namespace ImageValues;
    if (!DecodeIdentity(block, st, header, options.serial03Rule, why))
        return false;

    qsizetype at = st + GasListAt;
    for (;;) {
        const auto code = Byte(block, at);
        if (!code)
            return CutShort(why);
        const GasCode gasCode = DecodeGasCode(*code);
        if (gasCode.slot < 0)
            break;
        // Slots run to 5 but the record keeps two, so for example 0x04 (slot 2) fails here.
        if (gasCode.slot >= static_cast<int>(gases.size()))
            return Failed(
                why,
                QStringLiteral("gas block for gas %1, which the record does not keep").arg(gasCode.slot));
        // A 22-27 code carries sampling -1, so it leaves Sampling as it was even with the option
        // on.
        if (options.samplingFromCode && gasCode.sampling >= 0)
            header.Sampling = static_cast<qint16>(gasCode.sampling);
        if (!DecodeGasInfoBlock(block, at, gases[static_cast<size_t>(gasCode.slot)], why))
            return false;
        at += HeaderGasBlockSize;
    }

    // The loop exits only after reading this byte, so the dereference is in range.
    if (StartsRangeBlock(*Byte(block, at))) {
        ++at;
        if (!Inside(block, at, 2 * RangeValues))
            return CutShort(why);
        for (qsizetype i = 0; i < RangeValues; ++i) {
            const quint16 value = *BE16(block, at + 2 * i);
            header.Range[static_cast<size_t>(i)] = options.rangeMarkers && value == 0xDDDD
                                                       ? static_cast<qint32>(modGasCommon::NoDataValue)
                                                       : value;
        }
        at += 2 * RangeValues;
    }

    // Steps over the end code, or, after a range block, over the byte that follows the six values.
    // With no gases and no range the date starts at st+61.
    ++at;
    // Seven bytes: six for the date and one for the lunch break.
    if (!Inside(block, at, 7))
        return CutShort(why);
    header.Dates = modBinaryDump::BytesToDate(block, static_cast<qint16>(at));
    at += 6;
    header.LunchBreak = *Byte(block, at);
    // st is written only here, so after any failure the caller's position is unchanged.
    st = static_cast<qint16>(at + 1);
    return true;
}
} // namespace LogBlockHeader
