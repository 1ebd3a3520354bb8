#pragma once

#include <QtGlobal>
#include <optional>

// Two-byte readings of the trend areas of the memory image.
namespace TrendSamples
{
// The marker value of DD DD, FE FE or FF FF; nothing for a reading.
std::optional<float> Marker(quint16 raw);
// True when the pair holds a reading, not a marker.
inline bool IsReading(quint16 raw)
{
    return !Marker(raw);
}
// A reading divided by 10^point. A gas that got no decimal places from a gas block (point below 0)
// has no scale to read with: its readings are NoValue.
float ScaledSample(quint16 raw, qint16 point);
// The marker value, else the scaled reading.
float FieldValue(quint16 raw, qint16 point);
} // namespace TrendSamples
