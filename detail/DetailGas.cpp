#include "detail/DetailGas.h"

#include "core/GasCaption.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"

namespace
{
enum Field { NameField = 0, FullField = 1, PointField = 3, UnitField = 4, EnableField = 10,
             WarningField = 11, AlarmField = 12, RatioField = 15 };

// The %LEL range code that the unit rule is asked with.
constexpr qint16 LelRangeCode = -173;

float FloatOf(const QVariant &v, float fallback)
{
    bool ok = false;
    const float f = v.toFloat(&ok);
    return ok ? f : fallback;
}
} // namespace

DetailGas DetailGas::Of(const clsAlarm &record, int slot)
{
    DetailGas gas;
    gas.caption = modGasCommon::GasCaption(&record, slot);
    const QVariant name = record.GasListInfo(qint16(slot), NameField);
    gas.held = name.isValid() && !GasListInfoSource::IsNull(name);
    if (!gas.held)
        return gas;
    gas.enable = record.GasListInfo(qint16(slot), EnableField).toBool();
    gas.full = FloatOf(record.GasListInfo(qint16(slot), FullField), modGasCommon::NoValue);
    gas.places = qint16(record.GasListInfo(qint16(slot), PointField).toInt());
    gas.unit = record.GasListInfo(qint16(slot), UnitField).toString();
    gas.ratio = FloatOf(record.GasListInfo(qint16(slot), RatioField), modGasCommon::NoValue);
    gas.warning = FloatOf(record.GasListInfo(qint16(slot), WarningField), modGasCommon::NoValue);
    gas.alarm = FloatOf(record.GasListInfo(qint16(slot), AlarmField), modGasCommon::NoValue);
    return gas;
}

QString DetailGas::PointText(float point) const
{
    if (!enable)
        return QStringLiteral("-----");
    const QString text = modGasCommon::FormatGasValue(point, places);
    return Numbers::isNumeric(text) ? text + u' ' + unit : text;
}

QString DetailGas::ReadingText(float value) const
{
    return modGasCommon::OverRangeText(modGasCommon::FormatGasValue(value, places), full);
}

QString DetailGas::UnitAfter(const QString &readingText, float value) const
{
    if (!Numbers::isNumeric(readingText))
        return {};
    return modGasCommon::UnitSuffix(LelRangeCode, ratio, value, full, QString(), unit);
}

namespace DetailFields
{
QString NumberText(const QVariant &value)
{
    const std::optional<double> n = VariantValues::Number(value);
    return n ? Numbers::generalNumber(*n) : value.toString();
}

QString DateText(const QVariant &value, bool ymd)
{
    const std::optional<DateValue> date = VariantValues::Date(value);
    if (!date)
        return value.toString();
    return ymd ? date->toYmdHms() : date->toGeneralDate();
}
} // namespace DetailFields
