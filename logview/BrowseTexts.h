#pragma once
// Text forms shared by the Log Browse tables.

#include <QString>
#include <QVariant>

class DbRecordSet;

namespace BrowseTexts
{
// A date value (or a variant holding one) in the "General Date" form; "" for no date.
QString GeneralDate(const QVariant &date);
// A date column of the current row in the "General Date" form; "" for NULL.
QString GeneralDate(const DbRecordSet &row, const QString &column);
// A date value (or a variant holding one) in the "yyyy/mm/dd hh:nn:ss" form; "" for no date.
QString YmdHms(const QVariant &date);
// Blanks around it ignored, the text is a plain number (12.5 or 12.5 followed by a blank; not
// "12.5 ppm", "-----" or "OVER").
bool ReadsAsNumber(const QString &text);
// The text with one blank and the unit appended when it reads as a number; other texts unchanged.
QString WithUnit(const QString &text, const QString &unit);
} // namespace BrowseTexts
