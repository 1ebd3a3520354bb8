/*
 * Gives LogHeaderFields and GasListEntry field-by-index access through QVariant, keyed by the
 * BaseInfoField and GasInfoField numbers, and resets both to empty values. Set converts each value
 * with a conversion chosen per field. Through SetIf it leaves the field untouched when the value
 * does not convert, such as text that is not a number. Identity fields pass through
 * modMain::BlankFiller both when set and when read. The six range limits share one array addressed
 * by offset from LEL_lo, and RangeColumn gives their column names.
 */
#include "records/LogFields.h"

#include "core/GasListInfoSource.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/VariantValues.h"

#include <cmath>
#include <iterator>

namespace
{

std::optional<qint32> ToInt32(const QVariant &value)
{
    // Empty when the variant holds no number or Numbers::toInt32 gives no result for it.
    const auto number = VariantValues::Number(value);
    return number ? Numbers::toInt32(*number) : std::nullopt;
}

std::optional<qint16> ToInt16Via32(const QVariant &value)
{
    // The value must convert to qint32 before it is tried as qint16.
    const auto wide = ToInt32(value);
    return wide ? Numbers::toInt16(*wide) : std::nullopt;
}

// Range limits pass through single precision before they are rounded, halves to the even one.
std::optional<qint32> ToInt32ViaSingle(const QVariant &value)
{
    const auto number = VariantValues::Number(value);
    // The float cast drops precision above 2^24: 16777217 becomes 16777216 before rounding.
    return number ? Numbers::toInt32(static_cast<float>(*number)) : std::nullopt;
}

// A gas value as it is stored: any finite number, also one beyond a single's range (a store made
// elsewhere may hold one; it is shown, not turned into infinity).
std::optional<double> ToReal(const QVariant &value)
{
    const auto number = VariantValues::Number(value);
    // NaN and infinities are refused, so SetIf keeps the old value.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number;
}

// An empty optional from convert means no assignment; otherwise the result is cast to the field's
// type.
template <typename T, typename Convert> void SetIf(T &field, const QVariant &value, Convert convert)
{
    if (const auto converted = convert(value))
        field = static_cast<T>(*converted);
}

} // namespace

QString LogHeaderFields::RangeColumn(size_t i)
{
    static const char *const columns[] = {"LEL_lo", "LEL_hi", "ppm_lo", "ppm_hi", "vol_lo", "vol_hi"};
    // Names for indexes 0-5, in the order Get and Set address Range; any other index gives an
    // empty string.
    return i < std::size(columns) ? QLatin1String(columns[i]) : QString();
}

void LogHeaderFields::Clear()
{
    Names.clear();
    Dates = NoDate;
    Last = NoDate;
    // The setters fill even empty identity values, so a cleared header holds the BlankFiller form.
    setUserID(QString());
    setStationID(QString());
    setSerialNo(QString());
    FolderID.clear();
    Interval = 0;
    Sampling = 0;
    Dcount = 0;
    LunchBreak = 0;
    Range.fill(0);
}

void LogHeaderFields::setUserID(const QString &text)
{
    UserID = modMain::BlankFiller(text, modMain::UserIDKind);
}

void LogHeaderFields::setStationID(const QString &text)
{
    StationID = modMain::BlankFiller(text, modMain::StationIDKind);
}

void LogHeaderFields::setSerialNo(const QString &text)
{
    SerialNo = modMain::BlankFiller(text, modMain::SerialNoKind);
}

QVariant LogHeaderFields::Get(int index) const
{
    switch (index) {
    case BaseInfoField::Names:
        return Names;
    case BaseInfoField::LogNo:
        return LogNo;
    case BaseInfoField::Dates:
        return VariantValues::FromDate(Dates);
    case BaseInfoField::Last:
        return VariantValues::FromDate(Last);
    case BaseInfoField::UserID:
        // Filled again on read, so a value assigned straight to the member still comes out in
        // BlankFiller form. LogBlockHeader assigns the serial rule's result this way.
        return modMain::BlankFiller(UserID, modMain::UserIDKind);
    case BaseInfoField::StationID:
        return modMain::BlankFiller(StationID, modMain::StationIDKind);
    case BaseInfoField::SerialNo:
        return modMain::BlankFiller(SerialNo, modMain::SerialNoKind);
    case BaseInfoField::FolderID:
        return FolderID;
    case BaseInfoField::Interval:
        return Interval;
    case BaseInfoField::Sampling:
        return Sampling;
    case BaseInfoField::Dcount:
        return Dcount;
    case BaseInfoField::LunchBreak:
        return LunchBreak;
    default:
        // LEL_lo reads Range[0] and each following index the next element; other unknown indexes
        // give an invalid QVariant.
        if (index >= BaseInfoField::LEL_lo && index <= BaseInfoField::vol_hi)
            return Range[static_cast<size_t>(index - BaseInfoField::LEL_lo)];
        return {};
    }
}

void LogHeaderFields::Set(int index, const QVariant &value)
{
    switch (index) {
    case BaseInfoField::Names:
        Names = value.toString();
        break;
    case BaseInfoField::LogNo:
        // LogNo narrows straight from the number to 16 bits, unlike Sampling and LunchBreak, which
        // go through 32 bits first.
        SetIf(LogNo, value, [](const QVariant &v) {
            const auto number = VariantValues::Number(v);
            return number ? Numbers::toInt16(*number) : std::nullopt;
        });
        break;
    case BaseInfoField::Dates:
        // A value VariantValues::Date cannot read leaves Dates as it was. Last has no case here,
        // so Set never changes it.
        SetIf(Dates, value, VariantValues::Date);
        break;
    case BaseInfoField::UserID:
        setUserID(value.toString());
        break;
    case BaseInfoField::StationID:
        setStationID(value.toString());
        break;
    case BaseInfoField::SerialNo:
        setSerialNo(value.toString());
        break;
    case BaseInfoField::FolderID:
        FolderID = value.toString();
        break;
    case BaseInfoField::Interval:
        SetIf(Interval, value, ToInt32);
        break;
    case BaseInfoField::Sampling:
        SetIf(Sampling, value, ToInt16Via32);
        break;
    case BaseInfoField::Dcount:
        SetIf(Dcount, value, ToInt32);
        break;
    case BaseInfoField::LunchBreak:
        SetIf(LunchBreak, value, ToInt16Via32);
        break;
    default:
        if (index >= BaseInfoField::LEL_lo && index <= BaseInfoField::vol_hi)
            SetIf(Range[static_cast<size_t>(index - BaseInfoField::LEL_lo)], value, ToInt32ViaSingle);
        break;
    }
}

void GasListEntry::Clear()
{
    Name.clear();
    // Measured and limit values go to NoValue and dates to NoDate rather than zero, and Enable to
    // false.
    Full = Desit = modGasCommon::NoValue;
    Point = -101;
    Unit.clear();
    Max = Min = Avr = modGasCommon::NoValue;
    MaxDate = MinDate = NoDate;
    Enable = false;
    Warning = Alarm = Stel = Twa = Ratio = modGasCommon::NoValue;
}

QVariant GasListEntry::Get(int field) const
{
    switch (field) {
    case GasInfoField::Name:
        return Name;
    case GasInfoField::Full:
        return Full;
    case GasInfoField::Desit:
        return Desit;
    case GasInfoField::Point:
        return Point;
    case GasInfoField::Unit:
        return Unit;
    case GasInfoField::Max:
        return Max;
    case GasInfoField::Min:
        return Min;
    case GasInfoField::Avr:
        return Avr;
    case GasInfoField::MaxDate:
        return VariantValues::FromDate(MaxDate);
    case GasInfoField::MinDate:
        return VariantValues::FromDate(MinDate);
    case GasInfoField::Enable:
        return Enable;
    case GasInfoField::Warning:
        return Warning;
    case GasInfoField::Alarm:
        return Alarm;
    case GasInfoField::Stel:
        return Stel;
    case GasInfoField::Twa:
        return Twa;
    case GasInfoField::Ratio:
        return Ratio;
    default:
        // Unknown fields give GasListNull instead of the invalid QVariant that
        // LogHeaderFields::Get returns.
        return GasListInfoSource::GasListNull();
    }
}

void GasListEntry::Set(int field, const QVariant &value)
{
    switch (field) {
    case GasInfoField::Name:
        Name = value.toString();
        break;
    case GasInfoField::Unit:
        Unit = value.toString();
        break;
    case GasInfoField::Point:
        // Point uses the same 32-bit-first narrowing as Sampling.
        SetIf(Point, value, ToInt16Via32);
        break;
    case GasInfoField::MaxDate:
        SetIf(MaxDate, value, VariantValues::Date);
        break;
    case GasInfoField::MinDate:
        SetIf(MinDate, value, VariantValues::Date);
        break;
    case GasInfoField::Enable:
        // Enable changes only when VariantValues::Boolean reads the value.
        SetIf(Enable, value, VariantValues::Boolean);
        break;
    case GasInfoField::Full:
        // Every measured and limit value goes through ToReal, so NaN or infinity leaves the old
        // value in place.
        SetIf(Full, value, ToReal);
        break;
    case GasInfoField::Desit:
        SetIf(Desit, value, ToReal);
        break;
    case GasInfoField::Max:
        SetIf(Max, value, ToReal);
        break;
    case GasInfoField::Min:
        SetIf(Min, value, ToReal);
        break;
    case GasInfoField::Avr:
        SetIf(Avr, value, ToReal);
        break;
    case GasInfoField::Warning:
        SetIf(Warning, value, ToReal);
        break;
    case GasInfoField::Alarm:
        SetIf(Alarm, value, ToReal);
        break;
    case GasInfoField::Stel:
        SetIf(Stel, value, ToReal);
        break;
    case GasInfoField::Twa:
        SetIf(Twa, value, ToReal);
        break;
    case GasInfoField::Ratio:
        SetIf(Ratio, value, ToReal);
        break;
    default:
        // Unknown fields are ignored, with no sign to the caller.
        break;
    }
}
