/*
 * Text forms for the Log Browse tables: a date goes through VariantValues::Date and prints empty
 * when that yields none, and a unit is added only to text that reads as a number.
 */
#include "logview/BrowseTexts.h"

#include "core/Db.h"
#include "core/LogKindRegistry.h"
#include "core/Numbers.h"
#include "records/VariantValues.h"

namespace BrowseTexts
{
QString GeneralDate(const QVariant &date)
{
    const std::optional<DateValue> d = VariantValues::Date(date);
    return d ? d->toGeneralDate() : QString();
}

QString YmdHms(const QVariant &date)
{
    const std::optional<DateValue> d = VariantValues::Date(date);
    return d ? d->toYmdHms() : QString();
}

QString GeneralDate(const DbRecordSet &row, const QString &column)
{
    return LogKindRegistry::StoredDateText(row, column.toLatin1().constData());
}

bool ReadsAsNumber(const QString &text)
{
    // The blanks are trimmed first, so a text of blanks counts as empty and not as a number.
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && Numbers::isNumeric(trimmed);
}

QString WithUnit(const QString &text, const QString &unit)
{
    return ReadsAsNumber(text) ? text + QLatin1Char(' ') + unit : text;
}
} // namespace BrowseTexts
