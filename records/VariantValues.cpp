/*
 * Turns the QVariant values handed to record setters into numbers, dates and yes/no values, giving
 * nothing for any type it does not take. Boolean builds on Number, so number types and numeric
 * texts also read as yes/no.
 */
#include "records/VariantValues.h"

#include "core/Numbers.h"

#include <QDate>
#include <QDateTime>

namespace VariantValues
{

std::optional<double> Number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // True becomes -1, the yes of the -1/0 convention.
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        // Text is parsed, so a non-numeric string gives nothing instead of 0.
        return Numbers::parseNumber(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<DateValue> Date(const QVariant &value)
{
    // A DateValue is checked first because its type id is not among the switch's built-in cases.
    if (value.metaType() == QMetaType::fromType<DateValue>())
        return value.value<DateValue>();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return DateValue::fromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return DateValue::fromDate(value.toDate());
    case QMetaType::QString:
        return DateValue::fromText(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<bool> Boolean(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Matching ignores letter case after trimming. Any other text falls through to Number,
        // where a numeric text is yes unless it is 0.
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const auto number = Number(value))
        return *number != 0.0;
    return std::nullopt;
}

} // namespace VariantValues
