/*
 * Formats the detail header fields and the gas points as text. NumberText and DateText fall back
 * to the QVariant's own text when VariantValues reads no number or date. PointText and UnitAfter
 * are built on TrendGas's value and reading texts.
 */
#include "detail/DetailGas.h"

#include "logview/TrendGas.h"
#include "core/LogKindRegistry.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/VariantValues.h"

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

QString PointText(const TrendGas &gas, float point)
{
    if (!gas.Enabled())
        return QStringLiteral("-----");
    const QString text = gas.ValueText(point);
    // Only a numeric text gets the unit; a marker text from ValueText stays bare.
    return Numbers::isNumeric(text) ? text + u' ' + gas.unit : text;
}

QString UnitAfter(const TrendGas &gas, float value)
{
    // Example: if ReadingWithUnit gives "12.5 %LEL" and ReadingText gives "12.5", mid(4) leaves "
    // %LEL".
    return gas.ReadingWithUnit(value, LogKindRegistry::LelRangeCode).mid(gas.ReadingText(value).size());
}
} // namespace DetailFields
