#pragma once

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

// The detail tables of event and history logs (letters H, b, V, W, P, Q), filled into a table that
// Show has cleared to 2 columns and 2 rows. False, with the reason, when a query failed; a table the
// database does not have (SensorHistory) lists nothing and is no failure.
bool ShowDetailTable(Db &db, QChar letter, const QString &id, PreviewTable &table, QString *failure);

} // namespace LogPreview
