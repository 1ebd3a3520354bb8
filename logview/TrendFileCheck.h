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
enum class State {
    Whole,      // the file holds every sample the log counts
    CutShort,   // the file ends early: what it holds is shown, exported and printed as such
    Unreadable, // missing, a folder, empty or unreadable: nothing of the trend can be shown
};

struct Finding {
    State state = State::Whole;
    QString text; // the catalogue text naming the file; "" when whole
    bool Whole() const { return state == State::Whole; }
    bool Unreadable() const { return state == State::Unreadable; }
};

// The trend file at path against the expectedRecords samples its log counts. A file cut short
// names the whole records it holds (a partial last one is never read).
Finding Check(const QString &path, qint64 expectedRecords);
// The same for a reloaded record: its trend file against the sample count of its Log_Head row (an
// interval trend's count includes its events, which live in the database).
Finding Check(const clsInterval &record);
Finding Check(const clsAlarm &record);
} // namespace TrendFileCheck
