/*
 * Decodes one 256-byte snap-shot page of the memory image into the record and gives read and write
 * access to the gas display fields and the small value table it fills. SetHeader reads the header,
 * the gas block chosen by the code byte (when there is one) and the date, leaving st just after
 * the date. SetData then decodes a value record from wherever st is placed. Failures go through
 * DecodeFailure, which sets Error. Display fields 16 to 26 and the 2 by 2 value table are kept
 * here; every other field is handed to clsLogRecord.
 */
#include "records/clsSnapShot.h"

#include "core/modBinaryDump.h"
#include "core/modGasCommon.h"
#include "records/ImageValues.h"
#include "records/LogNames.h"
#include "records/StoreValues.h"
#include "records/VariantValues.h"

#include "core/Numbers.h"

namespace
{
// Offsets in a snap-shot page.
constexpr qsizetype GasBlockAt = 60;
// A gas block is counted from its code byte at page offset 60. With a block the date follows at 60
// + 124 = 184; without one the date is at 60.
constexpr qsizetype SnapGasBlockSize = 124;
constexpr qsizetype DateSize = 6;
// A value record is a four-byte reading, a status byte and a range byte: 4 + 1 + 1.
constexpr qsizetype ValueRecordSize = 6;

// The gas entry and the Sampling a code byte selects: entry -1 when the byte starts no gas block;
// sampling -1 when it leaves Sampling alone.
struct SnapGasCode {
    int entry = -1;
    int sampling = -1;
};

// 0x02 to 0x07 give entries 0 to 5 with Sampling 0, and 0x42 to 0x47 give the same entries with
// Sampling 1. 0x22 to 0x27 give the entries and leave Sampling alone, and 0x32 gives entry 0
// alone. Any other byte gives {-1, -1}. Example: 0x44 gives entry 2 with Sampling 1. Whether the
// entry is one the record keeps is checked by the caller against GasEntries.
SnapGasCode DecodeSnapGasCode(quint8 code)
{
    if (code >= 0x02 && code <= 0x07)
        return {code - 0x02, 0};
    if (code >= 0x42 && code <= 0x47)
        return {code - 0x42, 1};
    if (code >= 0x22 && code <= 0x27)
        return {code - 0x22, -1};
    if (code == 0x32)
        return {0, -1};
    return {};
}

// Upper-case hex padded with zeros to digits places: Hex(0x4, 2) is "04". Used only in failure
// messages.
QString Hex(unsigned value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A value as it is given, also one beyond a single's range (a store made elsewhere may hold one).
std::optional<double> SnapToReal(const QVariant &value)
{
    // An empty optional means the variant held no number; the setters then leave their field as it
    // was.
    return VariantValues::Number(value);
}
} // namespace

void SnapGasExtras::Clear()
{
    // The cleared state is SPE -101, empty texts and NoValue in each display number.
    SPE = -101;
    Name1.clear();
    Name2.clear();
    Name3.clear();
    DispLimitUpper = DispLimitLower = Digit1 = Digit2 = ChangeAt = modGasCommon::NoValue;
    Unit1.clear();
    Unit2.clear();
}

clsSnapShot::clsSnapShot()
{
    // The constructor starts from the same defaults that ClearDatas gives.
    ClearDatas();
}

void clsSnapShot::ClearDatas()
{
    setError(false);
    m_duplicate = false;
    setKey(QString());
    ClearCommon();
    // Only entry 0's display fields are reset; entry 1 and m_values keep what they hold.
    m_extras[0].Clear();
    ClearFailure();
}

QVariant clsSnapShot::GasListInfo(qint16 gas, int field) const
{
    // Fields below SPE (16), and gases that ServesGas rejects, are answered by clsLogRecord.
    // Shared fields such as Name, Warning and Enable therefore come from the base record.
    if (!ServesGas(gas) || field < SnapGasField::SPE)
        return clsLogRecord::GasListInfo(gas, field);
    const SnapGasExtras &x = m_extras[static_cast<size_t>(gas)];
    switch (field) {
    case SnapGasField::SPE:
        return x.SPE;
    case SnapGasField::Name1:
        return x.Name1;
    case SnapGasField::Name2:
        return x.Name2;
    case SnapGasField::Name3:
        return x.Name3;
    case SnapGasField::DispLimitUpper:
        return x.DispLimitUpper;
    case SnapGasField::DispLimitLower:
        return x.DispLimitLower;
    case SnapGasField::Digit1:
        return x.Digit1;
    case SnapGasField::Unit1:
        return x.Unit1;
    case SnapGasField::Digit2:
        return x.Digit2;
    case SnapGasField::Unit2:
        return x.Unit2;
    case SnapGasField::ChangeAt:
        return x.ChangeAt;
    default:
        // Fields past ChangeAt, 27 and up, give GasListNull.
        return GasListNull();
    }
}

void clsSnapShot::setGasListInfo(qint16 gas, int field, const QVariant &value)
{
    if (!ServesGas(gas) || field < SnapGasField::SPE) {
        clsLogRecord::setGasListInfo(gas, field, value);
        return;
    }
    SnapGasExtras &x = m_extras[static_cast<size_t>(gas)];
    // A display number is taken as whatever number the variant gives, with no range test; a value
    // that is not a number leaves the field unchanged.
    const auto single = [&value](double &target) {
        if (const auto v = SnapToReal(value))
            target = *v;
    };
    switch (field) {
    case SnapGasField::SPE:
        // SPE is kept only when the number fits a signed 16-bit value; otherwise the old SPE
        // stays.
        if (const auto number = VariantValues::Number(value))
            if (const auto spe = Numbers::toInt16(*number))
                x.SPE = *spe;
        break;
    case SnapGasField::DispLimitUpper:
        single(x.DispLimitUpper);
        break;
    case SnapGasField::DispLimitLower:
        single(x.DispLimitLower);
        break;
    case SnapGasField::Digit1:
        single(x.Digit1);
        break;
    case SnapGasField::Digit2:
        single(x.Digit2);
        break;
    case SnapGasField::ChangeAt:
        single(x.ChangeAt);
        break;
    case SnapGasField::Unit1:
        x.Unit1 = value.toString();
        break;
    case SnapGasField::Unit2:
        x.Unit2 = value.toString();
        break;
    default: // the three names are decoded, never set
        break;
    }
}

QVariant clsSnapShot::GasEvent(qint16 gas, qint32 row) const
{
    // The table has 2 rows and 2 gases; anything outside it gives an invalid QVariant.
    return InTable(gas, row) ? QVariant(m_values[static_cast<size_t>(row)].Status[static_cast<size_t>(gas)])
                             : QVariant();
}

void clsSnapShot::setGasEvent(qint16 gas, qint32 row, const QVariant &value)
{
    if (!InTable(gas, row))
        return;
    if (const auto v = SnapToReal(value))
        m_values[static_cast<size_t>(row)].Status[static_cast<size_t>(gas)] = *v;
}

QVariant clsSnapShot::GasRange(qint16 gas, qint32 row) const
{
    return InTable(gas, row) ? QVariant(m_values[static_cast<size_t>(row)].Range[static_cast<size_t>(gas)])
                             : QVariant();
}

void clsSnapShot::setGasRange(qint16 gas, qint32 row, const QVariant &value)
{
    if (!InTable(gas, row))
        return;
    // Range is stored as qint16, so a number outside that range is dropped and the old flag stays.
    if (const auto number = VariantValues::Number(value))
        if (const auto range = Numbers::toInt16(*number))
            m_values[static_cast<size_t>(row)].Range[static_cast<size_t>(gas)] = *range;
}

QVariant clsSnapShot::GasValue(qint16 gas) const
{
    // Only row 0 holds readings, which is why GasValue takes no row.
    return InTable(gas, 0) ? QVariant(m_values[0].Value[static_cast<size_t>(gas)]) : QVariant();
}

void clsSnapShot::setGasValue(qint16 gas, const QVariant &value)
{
    if (!InTable(gas, 0))
        return;
    if (const auto v = SnapToReal(value))
        m_values[0].Value[static_cast<size_t>(gas)] = *v;
}

bool clsSnapShot::SetHeader(const QByteArray &page, qint16 &st)
{
    using namespace ImageValues;
    // o is the page's first byte; every offset below is relative to it.
    const qsizetype o = st;
    const auto logNo = BE16(page, o + 2);
    const auto user = Text(page, o + 5, 16);
    const auto station = Text(page, o + 21, 16);
    const auto serial = Text(page, o + 38, 20);
    const auto interval = BE16(page, o + 58);
    const auto code = Byte(page, o + GasBlockAt);
    // All header fields are read before any is stored, so a page too short for them leaves the
    // header untouched.
    if (!logNo || !user || !station || !serial || !interval || !code)
        return DecodeFailure(QStringLiteral("snap-shot page cut short"));
    m_header.LogNo = *logNo;
    m_header.setUserID(*user);
    m_header.setStationID(*station);
    m_header.setSerialNo(*serial);
    m_header.Interval = *interval;

    // at starts on the code byte, which is also the first byte of the gas block: DecodeGasBlock
    // reads SPE at at + 1.
    qsizetype at = o + GasBlockAt;
    const SnapGasCode gasCode = DecodeSnapGasCode(*code);
    // This check runs after the header fields above are stored. A failure here keeps them and
    // leaves Dates unset.
    if (gasCode.entry >= GasEntries)
        return DecodeFailure(QStringLiteral("gas code %1 names gas %2, which a snap shot does not keep")
                                 .arg(Hex(*code, 2))
                                 .arg(gasCode.entry));
    if (gasCode.entry >= 0) {
        // Sampling is set before the block is decoded, so it stays changed even when
        // DecodeGasBlock fails.
        if (gasCode.sampling >= 0)
            m_header.Sampling = static_cast<qint16>(gasCode.sampling);
        if (!DecodeGasBlock(page, at, gasCode.entry))
            return false;
        // With a block the date lies at o + 184 and st ends at o + 190; without a block they are o
        // + 60 and o + 66.
        at += SnapGasBlockSize;
    }

    if (!Inside(page, at, DateSize))
        return DecodeFailure(QStringLiteral("snap-shot page cut short"));
    m_header.Dates = modBinaryDump::BytesToDate(page, static_cast<qint16>(at));
    at += DateSize;
    // Names is built from the date just read and from SerialNo, and FolderID from the date, so
    // both must follow the date.
    m_header.Names = LogNames::LogName(QStringLiteral("ss"), m_header.Dates, m_header.SerialNo);
    m_header.FolderID = LogNames::FolderId(m_header.Dates);
    m_header.Last = DateValue::nowToTheSecond();
    st = static_cast<qint16>(at);
    return true;
}

bool clsSnapShot::DecodeGasBlock(const QByteArray &page, qsizetype at, int entry)
{
    using namespace ImageValues;
    // This one range check covers all 124 bytes; the reads below are dereferenced without a check
    // of their own.
    if (!Inside(page, at, SnapGasBlockSize))
        return DecodeFailure(QStringLiteral("snap-shot page cut short"));
    const auto spe = SignedBE16(page, at + 1);
    // SPE must fit a signed 16-bit value, so raw 0x8000 or 0xFFFF fails, and the message shows the
    // raw bytes through BE16. Nothing in the entry has been written yet, so it keeps its previous
    // values.
    if (!spe)
        return DecodeFailure(QStringLiteral("SPE %1 does not fit").arg(Hex(*BE16(page, at + 1), 4)));
    GasListEntry &gas = m_gas[static_cast<size_t>(entry)];
    SnapGasExtras &x = m_extras[static_cast<size_t>(entry)];
    x.SPE = *spe;
    // Name goes into the shared gas entry; Name1 to Name3 go only into the snap-shot extras.
    gas.Name = *TrimmedText(page, at + 3, 16);
    x.Name1 = *TrimmedText(page, at + 19, 16);
    x.Name2 = *TrimmedText(page, at + 35, 16);
    x.Name3 = *TrimmedText(page, at + 51, 16);
    // The display numbers use Single and take the four bytes as they are. Warning, Alarm and
    // ChangeAt at +112 use FourByteValue, which the tests show turning marker patterns into values
    // such as -101.
    x.DispLimitUpper = *Single(page, at + 67);
    x.DispLimitLower = *Single(page, at + 71);
    // Digit1 starts at +76, so byte +75 is not read.
    x.Digit1 = *Single(page, at + 76);
    x.Unit1 = *TrimmedText(page, at + 80, 13);
    x.Digit2 = *Single(page, at + 94);
    x.Unit2 = *TrimmedText(page, at + 98, 13);
    gas.Warning = *FourByteValue(page, at + 112);
    gas.Alarm = *FourByteValue(page, at + 116);
    x.ChangeAt = *FourByteValue(page, at + 120);
    gas.Enable = true;
    return true;
}

bool clsSnapShot::SetData(const QByteArray &page, qint16 &st, qint32)
{
    using namespace ImageValues;
    // The third parameter is not used. All three reads come before any store, so a record cut
    // short changes neither the table nor st.
    const auto value = FourByteValue(page, st);
    const auto status = Byte(page, st + 4);
    const auto range = Byte(page, st + 5);
    if (!value || !status || !range)
        return DecodeFailure(QStringLiteral("snap-shot value record cut short"));
    // Only gas 0 of row 0 is written.
    m_values[0].Value[0] = *value;
    m_values[0].Status[0] = *status;
    m_values[0].Range[0] = *range;
    st = static_cast<qint16>(st + ValueRecordSize);
    return true;
}
