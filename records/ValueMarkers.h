#pragma once

// Values that stand in for a reading: from the memory image's byte markers or from defaults.
namespace ValueMarkers
{
inline constexpr float NoValue = -101.0f;     // FF FF: no value, disabled
inline constexpr float FEValue = -118.0f;     // FE FE
inline constexpr float NoDataValue = -121.0f; // DD DD
} // namespace ValueMarkers
