#include "logview/TrendGas.h"

#include "logview/BrowseTexts.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "records/LogFields.h"
#include "records/LogRecord.h"
#include "records/VariantValues.h"

namespace
{
DateValue DateOf(const QVariant &value)
{
    return VariantValues::Date(value).value_or(NoDate);
}
} // namespace

TrendGas TrendGas::Of(const clsLogRecord &record, int slot)
{
    TrendGas g;
    const auto field = [&](int f) { return record.GasListInfo(qint16(slot), f); };
    if (!field(GasInfoField::Name).isValid())
        return g;
    g.held = true;
    g.places = Numbers::toInt16(field(GasInfoField::Point).toDouble()).value_or(0);
    g.full = field(GasInfoField::Full).toFloat();
    g.ratio = field(GasInfoField::Ratio).toFloat();
    g.unit = field(GasInfoField::Unit).toString();
    g.max = field(GasInfoField::Max).toFloat();
    g.min = field(GasInfoField::Min).toFloat();
    g.avr = field(GasInfoField::Avr).toFloat();
    g.maxDate = DateOf(field(GasInfoField::MaxDate));
    g.minDate = DateOf(field(GasInfoField::MinDate));
    g.enable = field(GasInfoField::Enable).toBool();
    g.warning = field(GasInfoField::Warning).toFloat();
    g.alarm = field(GasInfoField::Alarm).toFloat();
    return g;
}

bool TrendGas::HasStatistics() const
{
    return held && max != modGasCommon::NoValue;
}

QString TrendGas::ValueText(float value) const
{
    return modGasCommon::FormatGasValue(value, places);
}

QString TrendGas::ReadingText(float value) const
{
    return modGasCommon::OverRangeText(ValueText(value), full);
}

QString TrendGas::ReadingWithUnit(float value, qint16 rangeCode) const
{
    const QString text = ReadingText(value);
    if (!BrowseTexts::ReadsAsNumber(text))
        return text;
    return text + modGasCommon::UnitSuffix(rangeCode, ratio, value, full, QString(), unit);
}

TrendGases TrendGasesOf(const clsLogRecord &record)
{
    TrendGases gases;
    for (int g = 0; g < TrendGasColumns; ++g)
        gases[size_t(g)] = TrendGas::Of(record, g);
    return gases;
}
