#pragma once
// The export text of the detail window's alarm trend: title, properties, the gas points of slots 0
// and 1, and one row per sample with the readings of slots 0 and 1.

#include <QString>

class clsAlarm;

namespace DetailExport
{
// The save dialog's file type (1-based) gives the separator (a tab for type 2, else a comma) and
// whether units stand in fields of their own (types above 3).
QString SeparatorOf(int filterIndex);
bool UnitColumnOf(int filterIndex);

// The whole text, every line ended by CR LF. A field that holds the separator, a quote or a line
// break is quoted; numbers are written with ".".
QString BuildDetailText(const clsAlarm &record, const QString &separator, bool unitColumn);
} // namespace DetailExport
