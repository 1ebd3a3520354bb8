/*
 * Builds the heading of a gas column from an instrument record, from a log's gas list or from
 * loose values, and reads the instrument's fixed-column gas definition into an instrument. The two
 * GasCaption overloads and GasCaptionText all end in JoinCaption, so in each of them a blank name
 * gives the blank caption and a NoValue full scale drops the number. Only GasCaptionText also
 * turns -1 into no number and maps the instrument's glyphs.
 */
#include "core/GasCaption.h"

#include "core/GasListInfoSource.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"


namespace modGasCommon
{

namespace
{

// Gas list field numbers of a log.
enum GasField { NameField = 0, FullScaleField = 1, PointField = 3, UnitField = 4 };

QString JoinCaption(const QString &name, double fullScale, qint16 decimalPlaces, const QString &unit)
{
    // The name is tested trimmed but used untrimmed: " CO " with 500 and "ppm" gives " CO
    // (500ppm)".
    if (name.trimmed().isEmpty())
        return QString::fromLatin1(BlankGasCaption);
    // A full scale the store does not hold (NULL reads as NoValue) is no number to show.
    const QString full =
        fullScale == double(NoValue) ? QString() : Numbers::storedNumber(fullScale, PointFormat(decimalPlaces));
    return name + QLatin1Char('(') + full + unit + QLatin1Char(')');
}

} // namespace

QString GasCaption(const clsInstrument &record, int gas, bool)
{
    return JoinCaption(record.GasName(gas), record.GasFullScale(gas), record.GasPoint(gas),
                       record.GasUnit(gas));
}

QString GasCaption(const GasListInfoSource *record, int gas, bool)
{
    // The dynamic_cast finds the NoGasCaption tag through any base pointer, so a record that also
    // serves a gas list still gets the blank caption.
    if (!record || dynamic_cast<const NoGasCaption *>(record))
        return QString::fromLatin1(BlankGasCaption);
    const qint16 g = static_cast<qint16>(gas);
    // The gas list takes a qint16 index, and an int that does not fit would wrap (65536 becomes 0)
    // and caption gas 0, so such an index gives the blank caption instead.
    if (g != gas)
        return QString::fromLatin1(BlankGasCaption);
    return JoinCaption(record->GasListInfo(g, NameField).toString(),
                       record->GasListInfo(g, FullScaleField).toDouble(),
                       static_cast<qint16>(record->GasListInfo(g, PointField).toInt()),
                       record->GasListInfo(g, UnitField).toString());
}

QString GasCaptionText(const QString &name, const QString &unit, double fullScale, qint16 decimalPlaces)
{
    if (name.trimmed().isEmpty())
        return QString::fromLatin1(BlankGasCaption);
    const QString caption = fullScale == -1.0 ? name + QLatin1Char('(') + unit + QLatin1Char(')')
                                               : JoinCaption(name, fullScale, decimalPlaces, unit);
    return modMain::MapInstrumentGlyphs(caption);
}

bool ParseGasDefinition(const QString &definition, clsInstrument &instrument, int gas)
{
    if (definition == QLatin1String(EmptyGasDefinitionText)) {
        instrument.SetGasDefinition(gas, GasDefinition::Empty());
        return true;
    }
    const QString fullScaleText = definition.mid(11, 5);
    // A number beyond the float range is as unusable as no number.
    const std::optional<double> fullScaleNumber = Numbers::parseNumber(fullScaleText);
    const std::optional<double> resolutionNumber = Numbers::parseNumber(definition.mid(16, 5));
    const std::optional<float> fullScale = fullScaleNumber ? Numbers::toSingle(*fullScaleNumber) : std::nullopt;
    const std::optional<float> resolution = resolutionNumber ? Numbers::toSingle(*resolutionNumber) : std::nullopt;
    // Both numbers are parsed before any setter runs, so a refused definition leaves the record
    // untouched; a text cut before column 21 leaves no number here and is refused.
    if (!fullScale || !resolution)
        return false;
    GasDefinition parsed;
    parsed.name = definition.left(10).trimmed();
    parsed.enabled = true;
    parsed.fullScale = *fullScale;
    parsed.resolution = *resolution;
    // The places come from the full scale's text, not its value: " 20.0" gives 1 and "30.00" gives
    // 2.
    parsed.decimalPlaces = DecimalPlaces(fullScaleText);
    parsed.unit = definition.mid(21, 4).trimmed();
    instrument.SetGasDefinition(gas, parsed);
    return true;
}

} // namespace modGasCommon
