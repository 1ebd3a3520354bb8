#pragma once

#include "core/DateValue.h"

#include <QString>

// The time a step took, "hh:nn:ss"; a day or more shows only its part below a day.
inline QString ElapsedText(const DateValue &start, const DateValue &now = DateValue::now())
{
    return DateValue(now.value() - start.value()).toHms();
}
