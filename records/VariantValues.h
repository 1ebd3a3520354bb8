#pragma once

#include "core/DateValue.h"

#include <QVariant>
#include <optional>

// How the field setters of the log records judge the values they are handed: a number is a number
// type, a yes/no (-1/0) or a numeric text; a date is a date value, a QDateTime/QDate or a date text.
namespace VariantValues
{
std::optional<double> Number(const QVariant &value);
std::optional<DateValue> Date(const QVariant &value);
// Yes/no of a yes/no value, a number (not 0 is yes) or the texts "True"/"False" and numbers.
std::optional<bool> Boolean(const QVariant &value);
inline QVariant FromDate(const DateValue &date)
{
    return QVariant::fromValue(date);
}
} // namespace VariantValues
