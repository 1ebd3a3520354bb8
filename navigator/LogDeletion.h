#pragma once

#include "navigator/LogTree.h"

#include <QString>
#include <QStringList>

class Db;

// Deleting stored logs: everything, the logs under a folder, or one log. Each deletion runs in one
// transaction, so a failure changes nothing stored; the trend data files of deleted trends are
// removed only after the commit, each exactly (Data/yy/mm/<safe name>.Dat), never by a name pattern.
namespace LogDeletion
{
struct Outcome {
    bool stored = false;     // the rows are gone (committed)
    QString error;           // why not, when not
    QStringList filesLeft;   // trend files (or data-folder entries) that could not be removed
};

// Every log: the ten log tables emptied (SensorHistory and cLatestHist keep their rows), then the
// data folder removed and made again, empty.
Outcome DeleteAll(Db &db);
// The logs the folder's condition selects, with their detail rows (SensorHistory rows stay).
Outcome DeleteFolder(Db &db, const NodeCondition &condition);
// One log of the given kind: its Log_Head row and the detail rows of its kind.
Outcome DeleteLog(Db &db, qint32 type, qint32 seqNo);
} // namespace LogDeletion
