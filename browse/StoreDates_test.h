#pragma once
// The day the browse tests store their logs on, 2024-03-15, at a time of day, as a stored date value.

#include "core/DateValue.h"

inline double At(int hour, int minute = 0, int second = 0)
{
    return DateValue::fromParts(2024, 3, 15, hour, minute, second)->value();
}
