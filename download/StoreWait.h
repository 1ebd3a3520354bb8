#pragma once

#include <QString>

#include <functional>

class Db;

// The store as a download's sequence writes into it. Another program may hold it for a while: a backup
// or synchronising tool, or sqlite3 inside a transaction, whose reading alone stops a commit. SQLite's
// own wait would hold the window's thread at any statement without pumping its events. So each store
// (an importer's logs, or the latest calibration) is written in one transaction through a connection
// that never waits inside SQLite, and one the store refused because it was held (at the open, a write or
// the commit) is rolled back whole and written again, the window's events running between tries. One
// sequence waits at most its limit in all: once that is spent with the store still held, every store
// left is refused at once, with the reason, and no try waits again.
class StoreWait
{
  public:
    StoreWait();

    // A new sequence: the whole limit again, and the store not known to be held.
    void Restart(int limitMs);

    enum class Outcome {
        Stored, // committed
        Failed, // refused for another reason (missing, no database, a statement refused): not tried again
        Held    // still held when the limit ran out, or the limit was spent before
    };
    // One transaction stored whole: `write` runs its statements on the store at path, opened without
    // SQLite's wait and in a transaction, which is committed when they succeed and rolled back whole
    // otherwise (a false from write gives its reason in *why; the connection's Busy() then tells whether
    // the store was held). `write` may run again, on a new connection, after a held try. *why: the
    // reason when not Stored (the file and the store's own reason).
    Outcome Store(const QString &path, const std::function<bool(Db &db, QString *why)> &write, QString *why);

    // A test's seam: runs before every try at the store, once the wait has let it go ahead (another
    // program may take the store just then).
    std::function<void()> BeforeTry;
    // The time in milliseconds, and one pause between tries with the window's events running; a test
    // plays both instead of waiting.
    std::function<qint64()> NowMs;
    std::function<void(int)> Pause;

  private:
    int m_leftMs = 0;
    QString m_heldReason; // set once the limit ran out
};
