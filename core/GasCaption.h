#pragma once

#include <QString>
#include <QtGlobal>

class clsInstrument;
class GasListInfoSource;

// A log whose gas list has no caption (the event logs): GasCaption answers "----(---)" for it, as it
// does for any record that is neither an instrument nor a trend, calibration-history or snap-shot log.
// Such a record class derives from this tag beside GasListInfoSource.
class NoGasCaption
{
  public:
    virtual ~NoGasCaption() = default;
};

namespace modGasCommon
{

// The caption of a gas without a name, and of a record that has no gas captions.
inline constexpr const char *BlankGasCaption = "----(---)";
// The instrument's definition text of "no gas".
inline constexpr const char *EmptyGasDefinitionText = "*************************";
inline constexpr int GasDefinitionLength = 25;

// Heading of a gas column: name, "(", full scale in the gas's number format, unit, ")" - e.g.
// "CO(500ppm)"; "----(---)" when the name is blank; no number where the full scale is NoValue (none
// stored): "CH4(%LEL)". The name and unit are used as stored (no glyph
// mapping). For a log the fields come from its gas list (0 name, 1 full scale, 3 decimal places,
// 4 unit); a gas the log does not hold, a null record and a NoGasCaption record give "----(---)".
// flag changes nothing (callers of the report layouts pass one).
QString GasCaption(const clsInstrument &record, int gas, bool flag = false);
QString GasCaption(const GasListInfoSource *record, int gas, bool flag = false);

// The caption from its values; a full scale of -1 leaves the number out ("name(unit)"). The result
// goes through modMain::MapInstrumentGlyphs.
QString GasCaptionText(const QString &name, const QString &unit, double fullScale, qint16 decimalPlaces);

// Stores the instrument's 25-character gas definition into the given gas of the record through its
// setters (name, enabled, full scale, resolution, decimal places, unit): columns 1-10 the name, 12-16
// the full scale (its digits after the "." give the decimal places), 17-21 the resolution, 22-25 the
// unit; 25 asterisks mean no gas. A definition whose full scale or resolution is no number is refused
// whole: false, and the record is left as it was.
bool ParseGasDefinition(const QString &definition, clsInstrument &instrument, int gas);

} // namespace modGasCommon
