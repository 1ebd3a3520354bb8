/*
 * Resets a gas entry, sets all its change flags at once, and builds the empty gas definition,
 * marking empty values with modGasCommon's no-value marker.
 */
#include "core/InstrumentGas.h"

#include "core/modGasCommon.h"

void InstrumentGas::Reset()
{
    GasName.clear();
    AutoCalib = modGasCommon::NoValue;
    GasDesit = 0;
    GasEnabled = false;
    GasPoint = 0;
    Alarm = modGasCommon::NoValue;
    Stel = modGasCommon::NoValue;
    Twa = modGasCommon::NoValue;
    Warning = modGasCommon::NoValue;
    CalibAfter = modGasCommon::NoValue;
    CalibBefore = modGasCommon::NoValue;
    CalibDate = DateValue(modGasCommon::NoValue);
    Ratio = modGasCommon::NoValue;
    Zero = 0;
    OverScale = 0;
}

void InstrumentGas::SetChangeFlags(qint16 value)
{
// One assignment per table entry, so every flag either table lists gets value, including any added
// to the tables later.
#define VQ_SET_FLAG(T, N, F) F = value;
    VQ_GAS_FLAGGED_FIELDS(VQ_SET_FLAG)
    VQ_GAS_ALARM_POINTS(VQ_SET_FLAG)
#undef VQ_SET_FLAG
}

GasDefinition GasDefinition::Empty()
{
    GasDefinition d;
    d.fullScale = modGasCommon::NoValue;
    d.decimalPlaces = static_cast<qint16>(modGasCommon::NoValue);
    return d;
}
