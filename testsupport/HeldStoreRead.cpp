/*
 * Runs one read against a store that a second connection holds with an exclusive transaction,
 * while a SqliteWaitMeter totals SQLite's waits.
 */
#include "testsupport/HeldStoreRead.h"

#include "core/Db.h"
#include "core/StoreReads.h"
#include "testsupport/SqliteWaitMeter.h"

#include <optional>

namespace HeldStoreRead
{

std::vector<Case> Cases()
{
    return {{"DuringADownload", true, 0}, {"OutsideADownload", false, 5000}};
}

Outcome Run(const QString &path, bool duringADownload, const std::function<bool(QString *why)> &read)
{
    Outcome outcome;
    Db holder;
    // The holder's transaction stays open until holder is destroyed on return, so the read runs
    // under it.
    if (!holder.Open(path) || !holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;"))) {
        outcome.holdFailure = holder.LastError();
        return outcome;
    }
    const SqliteWaitMeter meter;
    if (!meter.Active()) {
        outcome.meterFailure = QStringLiteral("SQLite did not take the wait meter as its file layer");
        return outcome;
    }
    // The download mark lives only until Run returns, so it covers the call of read and nothing
    // after.
    std::optional<StoreReads::DownloadMark> download;
    if (duringADownload)
        download.emplace();
    outcome.read = read(&outcome.reason);
    outcome.waitedInsideSqliteMs = meter.WaitedMs();
    return outcome;
}

} // namespace HeldStoreRead
