#include "core/InstrumentGas.h"

#include "core/modGasCommon.h"

namespace
{
constexpr float kNoValue = modGasCommon::NoValue;
} // namespace

void InstrumentGas::Reset()
{
    GasName.clear();
    AutoCalib = kNoValue;
    GasDesit = 0;
    GasEnabled = false;
    GasPoint = 0;
    Alarm = kNoValue;
    Stel = kNoValue;
    Twa = kNoValue;
    Warning = kNoValue;
    CalibAfter = kNoValue;
    CalibBefore = kNoValue;
    CalibDate = DateValue(kNoValue);
    Ratio = kNoValue;
    Zero = 0;
    OverScale = 0;
}

void InstrumentGas::SetChangeFlags(qint16 value)
{
#define VQ_SET_FLAG(T, N, F) F = value;
    VQ_GAS_FLAGGED_FIELDS(VQ_SET_FLAG)
    VQ_GAS_ALARM_POINTS(VQ_SET_FLAG)
#undef VQ_SET_FLAG
}

GasDefinition GasDefinition::Empty()
{
    GasDefinition d;
    d.fullScale = kNoValue;
    d.decimalPlaces = static_cast<qint16>(kNoValue);
    return d;
}
