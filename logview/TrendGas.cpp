#include "logview/TrendGas.h"

#include "logview/BrowseTexts.h"
#include "core/GasCaption.h"
#include "core/GasListInfoSource.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"

namespace
{
using modGasCommon::NoReadingText;

DateValue GasDateOf(const QVariant &value)
{
    return VariantValues::Date(value).value_or(NoDate);
}

// A date the store holds: the records read a NULL date as -101, and NoDate marks "no date"; neither
// (nor anything before them) is a moment a log was recorded at.
bool IsStoredDate(const DateValue &date)
{
    return date.isValid() && date > NoDate;
}

// The date of a value cell: only beside a value that is shown.
QString TimeText(const QString &valueText, double value, const DateValue &date)
{
    if (valueText == NoReadingText || !IsStoredDate(date))
        return NoReadingText;
    return modMain::FormatValueTime(value, date);
}
} // namespace

TrendGas TrendGas::Of(const GasListInfoSource &log, int slot)
{
    TrendGas g;
    const auto field = [&](int f) { return log.GasListInfo(qint16(slot), f); };
    const QVariant name = field(GasInfoField::Name);
    if (!name.isValid())
        return g;
    // A blank name is a gas the log does not have, as its caption says ("----(---)"); its stored fields
    // are kept for the views that draw a slot as stored (the graph).
    g.held = !name.toString().trimmed().isEmpty();
    g.name = name.toString();
    g.places = Numbers::toInt16(field(GasInfoField::Point).toDouble()).value_or(0);
    g.full = field(GasInfoField::Full).toDouble();
    g.ratio = field(GasInfoField::Ratio).toDouble();
    g.unit = field(GasInfoField::Unit).toString();
    g.max = field(GasInfoField::Max).toDouble();
    g.min = field(GasInfoField::Min).toDouble();
    g.avr = field(GasInfoField::Avr).toDouble();
    g.maxDate = GasDateOf(field(GasInfoField::MaxDate));
    g.minDate = GasDateOf(field(GasInfoField::MinDate));
    g.enable = field(GasInfoField::Enable).toBool();
    g.warning = field(GasInfoField::Warning).toDouble();
    g.alarm = field(GasInfoField::Alarm).toDouble();
    return g;
}

bool TrendGas::HasStatistics() const
{
    return held && max != modGasCommon::NoValue;
}

QString TrendGas::ValueText(double value) const
{
    return modGasCommon::FormatGasValue(value, places);
}

QString TrendGas::ReadingText(double value) const
{
    return modGasCommon::OverRangeText(ValueText(value), full);
}

QString TrendGas::MinimumText() const
{
    // Without a full scale no reading is shown, the minimum no more than the average and maximum.
    return full == modGasCommon::NoValue ? NoReadingText : ValueText(min);
}

QString TrendGas::ReadingWithUnit(double value, qint16 rangeCode) const
{
    const QString text = ReadingText(value);
    if (!BrowseTexts::ReadsAsNumber(text))
        return text;
    return text + modGasCommon::UnitSuffix(rangeCode, ratio, value, full, QString(), unit);
}

QString TrendGas::WithUnit(const QString &text) const
{
    return BrowseTexts::WithUnit(text, unit);
}

QString TrendGas::CellText(Cell cell) const
{
    const bool statistic = cell != Warning && cell != Alarm;
    if (statistic ? !HasStatistics() : !Enabled())
        return NoReadingText;
    switch (cell) {
    case Average:
        return WithUnit(ReadingText(avr));
    case Maximum:
        return WithUnit(ReadingText(max));
    case MaximumTime:
        return TimeText(ReadingText(max), max, maxDate);
    case Minimum:
        return WithUnit(MinimumText());
    case MinimumTime:
        return TimeText(MinimumText(), min, minDate);
    case Warning:
        return WithUnit(ValueText(warning));
    case Alarm:
        return WithUnit(ValueText(alarm));
    }
    return NoReadingText;
}

QString TrendGas::MomentText(double value) const
{
    return Enabled() ? WithUnit(ReadingText(value)) : NoReadingText;
}

TrendGases TrendGasesOf(const GasListInfoSource &log)
{
    TrendGases gases;
    for (int g = 0; g < TrendGasColumns; ++g)
        gases[size_t(g)] = TrendGas::Of(log, g);
    return gases;
}

namespace TrendGasRows
{
const QList<Row> IntervalRows{{5613, TrendGas::Average}, {5614, TrendGas::Maximum},
                              {5663, TrendGas::MaximumTime}, {5615, TrendGas::Minimum},
                              {5664, TrendGas::MinimumTime}, {5642, TrendGas::Warning},
                              {5643, TrendGas::Alarm}};
const QList<Row> AlarmRows{{5642, TrendGas::Warning}, {5643, TrendGas::Alarm}};

QList<QStringList> Build(const GasListInfoSource &log, const QList<Row> &rows, int slotCount)
{
    QList<TrendGas> gases;
    QStringList captions{modMain::LoadMessage(5750)};
    for (int g = 0; g < slotCount; ++g) {
        gases << TrendGas::Of(log, g);
        captions << modGasCommon::GasCaption(&log, g);
    }
    QList<QStringList> out{captions};
    for (const Row &row : rows) {
        QStringList texts{modMain::LoadMessage(row.caption)};
        for (const TrendGas &g : gases)
            texts << g.CellText(row.cell);
        out << texts;
    }
    return out;
}
} // namespace TrendGasRows
