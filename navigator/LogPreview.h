#pragma once

#include "core/LogKindRegistry.h"
#include "navigator/PreviewTable.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class Db;

// The Data page's preview of a list entry: a folder stub, a property table of a trend, bar-hole,
// alarm-trend or snap-shot log, or the newest rows of an event or history log.
namespace LogPreview
{

struct Result {
    PreviewTable table;
    bool buttonsEnabled = true; // "View Data" (and the hidden "Instrument" button)
    // The log the preview makes the page's selection, when it does.
    bool setsSelection = false;
    qint32 dataType = 0;
    qint32 seqNo = 0;
    // Alarm trends: the first gas's reading at the alarm moment.
    std::optional<float> peakValue;
    // Why the stored rows could not be read ("" when they were, or when the log has none).
    QString failure;
};

Result Show(Db &db, const QString &key);

// Two rows "Property" | "Value" and "Type" | "Folder".
PreviewTable FolderStub();

// The previews of one log, each named by its kind's row (navigator/LogKinds); `id` is the key's id.
// A property table of the log's summary: interval trends (with their data count), bar holes, alarm
// trends (with the first gas's reading at the alarm moment) and snap shots.
void IntervalTrendPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void BarHolePreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void AlarmTrendPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void SnapShotPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
// The newest rows of the log's detail table: events (the total in one cell, or, for events that
// name a gas, "Total" apart from the count), the sensor change history (a table the database may not
// have lists nothing and is no failure), calibration results and bump tests. A query that failed
// leaves its reason in the result.
void EventPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void GasEventPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void SensorPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void CalibrationPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);
void BumpTestPreview(Db &db, const LogKindRegistry::LogKind &kind, const QString &id, Result &result);

} // namespace LogPreview
