#pragma once

#include "core/DateValue.h"

#include <QString>

// The times the serial log's lines carry.
namespace LogClock
{
// "hh:nn:ss" from then to now.
inline QString ElapsedSince(const DateValue &then)
{
    return DateValue(DateValue::now().value() - then.value()).toHms();
}
} // namespace LogClock
