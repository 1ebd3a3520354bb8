#pragma once

#include "navigator/DeletionJournal.h"
#include "navigator/LogTree.h"

#include <QString>
#include <QStringList>

class Db;

// Deleting stored logs: everything, the logs under a folder, or one log. Each deletion runs in one
// transaction, so a failure changes nothing stored; the trend data files of deleted trends are listed
// in the deletion journal before the commit and removed after it is durable, each exactly (Data/yy/mm/
// <safe name>.Dat, as the viewers name it, in any letter case as the store compares names), never by a
// name pattern, and none that a remaining log names.
namespace LogDeletion
{
struct Outcome {
    bool stored = false;     // the rows are gone (committed)
    QString error;           // why not, when not
    QStringList filesRemoved; // trend files removed
    QList<DeletionJournal::FileLeft> filesLeft; // trend files that could not be removed, and why
    // Trend files an earlier deletion could not remove, carried on in its journal, that still could
    // not be removed: none of them is this deletion's.
    QList<DeletionJournal::FileLeft> earlierFilesLeft;
};

// Every log: the ten log tables emptied (SensorHistory and cLatestHist keep their rows), then the
// trend files of the deleted logs removed, with the month and year folders they leave empty.
Outcome DeleteAll(Db &db);
// The logs the folder's condition selects, with their detail rows (SensorHistory rows stay).
Outcome DeleteFolder(Db &db, const NodeCondition &condition);
// One log of the given kind: its Log_Head row and the detail rows of its kind.
Outcome DeleteLog(Db &db, qint32 type, qint32 seqNo);

// The box's text for the files a deletion left: how many, the first few with their reasons, and how
// many more, so that the box fits the screen however many are left; then, apart, those an earlier
// deletion left that still could not be removed.
QString FilesLeftText(const QList<DeletionJournal::FileLeft> &left,
                      const QList<DeletionJournal::FileLeft> &earlier = {});
} // namespace LogDeletion
