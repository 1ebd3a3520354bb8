#pragma once
// Whether a reloaded trend shows every sample its log counts. A reload takes a missing trend file as
// one without samples; a viewer must not show such a trend as if it were whole, so it asks here and
// tells the user why the table is short.

#include <QString>
#include <QtGlobal>

class clsAlarm;
class clsInterval;

namespace TrendFileCheck
{
// The reason (a catalogue text naming the file) why the trend file at path does not hold
// expectedRecords whole samples: missing, a folder, empty, unreadable or cut short. "" when it does.
QString Problem(const QString &path, qint64 expectedRecords);
// The same for a reloaded record: its trend file against the sample count of its Log_Head row (an
// interval trend's count includes its events, which live in the database).
QString Problem(const clsInterval &record);
QString Problem(const clsAlarm &record);
} // namespace TrendFileCheck
