#include "download/LogBatch.h"

#include "core/Db.h"
#include "download/StoreWait.h"
#include "records/LogRecords.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using LogItems = std::vector<std::shared_ptr<clsLogRecord>>;

enum class LogWrite {
    Stored,   // kept in the transaction
    Refused,  // undone alone
    BatchLost // the store was held, or gave up the transaction: the batch is rolled back whole
};

// One log's items written behind a savepoint of their own.
LogWrite WriteLogBehindSavepoint(Db &db, const LogItems &items, QString *why)
{
    if (!db.Savepoint()) {
        *why = db.LastError();
        return LogWrite::BatchLost;
    }
    for (const auto &item : items) {
        if (item->StoreIn(db))
            continue;
        *why = item->LastFailure();
        // A held store is waited for with the batch, which is written again whole.
        if (db.Busy() || !db.RollbackToSavepoint())
            return LogWrite::BatchLost;
        return LogWrite::Refused;
    }
    if (!db.ReleaseSavepoint()) {
        *why = db.LastError();
        return LogWrite::BatchLost;
    }
    return LogWrite::Stored;
}

bool AnyRecordInError(const std::vector<LogItems> &logs)
{
    return std::any_of(logs.begin(), logs.end(), [](const LogItems &items) {
        return std::any_of(items.begin(), items.end(), [](const auto &item) { return item->Error(); });
    });
}
} // namespace

LogBatch::Result LogBatch::Store(StoreWait &wait, const clsLogRecords &collection, clsInstrument *instrument)
{
    Result result;
    result.logs = collection.LogCount();
    std::vector<LogItems> logs;
    QString path;
    for (qint32 log = 1; log <= result.logs; ++log) {
        logs.push_back(collection.LogItems(log));
        for (const auto &item : logs.back()) {
            item->setInstrument(instrument);
            if (path.isEmpty())
                path = item->DatabaseFile();
        }
    }
    result.anyError = AnyRecordInError(logs);
    if (path.isEmpty())
        return result; // no log holds a record

    // Only the last try counts: a held store rolls back every log, so each is written again.
    QStringList refused;
    const auto write = [&logs, &refused](Db &db, QString *why) {
        refused.clear();
        for (const LogItems &items : logs) {
            QString failure;
            const LogWrite outcome = WriteLogBehindSavepoint(db, items, &failure);
            if (outcome == LogWrite::BatchLost) {
                *why = failure;
                return false;
            }
            if (outcome == LogWrite::Refused)
                refused << failure;
        }
        return true;
    };
    QString why;
    if (wait.Store(path, write, &why) == StoreWait::Outcome::Stored) {
        result.refusals = refused;
        result.notStored = qint32(refused.size());
    } else {
        result.refusals = QStringList{why};
        result.notStored = result.logs;
    }
    result.reason = result.refusals.value(0);
    return result;
}
