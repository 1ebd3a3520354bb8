/*
 * Turns a raw 16-bit trend word into a float. A marker word becomes its marker code, and any other
 * word is divided by 10 to the power of the decimal-point count, so 500 with one decimal gives 50.
 * A negative count gives NoValue.
 */
#include "records/TrendSamples.h"

#include "core/modBinaryDump.h"
#include "core/modGasCommon.h"

#include <cmath>

namespace TrendSamples
{

std::optional<float> Marker(quint16 raw)
{
    const qint32 marker = modBinaryDump::MarkerCode(quint8(raw >> 8), quint8(raw & 0xFF));
    // A marker code of 0 means the word is an ordinary sample.
    if (marker == 0)
        return std::nullopt;
    return static_cast<float>(marker);
}

float ScaledSample(quint16 raw, qint16 point)
{
    if (point < 0)
        return modGasCommon::NoValue;
    return static_cast<float>(raw / std::pow(10.0, point));
}

float FieldValue(quint16 raw, qint16 point)
{
    if (const auto marker = Marker(raw))
        return *marker;
    return ScaledSample(raw, point);
}

} // namespace TrendSamples
