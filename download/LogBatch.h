#pragma once

#include <QString>
#include <QStringList>

class StoreWait;
class clsInstrument;
class clsLogRecords;

// The logs of one importer stored in one transaction, so that a download syncs the disk a few times,
// not once per log. Each log stays whole: it is written behind a savepoint of its own, and a log the
// store refuses is undone alone while the others go on into the same commit. Nothing of the batch is
// on disk before that commit: a program killed or a power lost before it leaves none of the batch, the
// instrument's mark stands, and the next download stores the batch again.
namespace LogBatch
{
struct Result {
    qint32 logs = 0;       // as the user sees them (the power events of a download are one log)
    qint32 notStored = 0;  // of them
    QString reason;        // why the first of them was not stored
    QStringList refusals;  // each refusal once: of every log refused alone, or the whole batch's
    bool anyError = false; // a record reported Error (a log that failed to decode is never stored)
};

// Every log of the collection stored under the instrument (given to each record), through the
// sequence's wait for a store another program holds. A store held past the wait, or a transaction the
// store gave up or could not commit (a full disk), keeps none of the batch: every log counts as not
// stored, for that one reason.
Result Store(StoreWait &wait, const clsLogRecords &collection, clsInstrument *instrument);
} // namespace LogBatch
