#pragma once
// The export text of the trend logs: interval trend (kind 1), bar hole (9) and alarm trend (2).
// An interval trend or bar hole is handed out group by group (the header block, then each row) the
// moment a group is complete, so a trend of tens of thousands of rows is written as a stream.

#include <QString>
#include <functional>

class clsAlarm;
class clsInterval;

namespace TrendExport
{
struct Options {
    QString separator = QStringLiteral(",");
    // The unit of a value cell in a field of its own (file types 4 and 5 of the save dialog).
    bool unitColumn = false;
    // Range-change events are written as rows of their own.
    bool debugMode = false;
    // Told every 1,024 rows of an interval trend how many of its samples and events were walked; the
    // export itself runs no event loop.
    std::function<void(qint64 walked, qint64 total)> progress;
};

// Takes one finished group of lines; false stops the export (the file could not be written).
using GroupSink = std::function<bool(const QString &group)>;

// kind 1 or 9. False when the sink refused a group.
bool IntervalText(const clsInterval &record, int kind, const Options &options, const GroupSink &sink);
QString AlarmText(const clsAlarm &record, const Options &options);
} // namespace TrendExport
