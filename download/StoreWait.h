#pragma once

#include <QString>

// The store as a download's sequence waits for it. Another program (a backup or synchronising tool,
// sqlite3 inside a transaction) may hold it for a while; SQLite's own wait would hold the window's
// thread without pumping its events, once for every log. Here the window answers while it waits, and
// one sequence waits at most its limit in all: once that is spent with the store still held, every log
// left to store is counted not stored at once, with the reason, and no try waits again.
class StoreWait
{
  public:
    // A new sequence: the whole limit again, and the store not known to be held.
    void Restart(int limitMs);
    // True when the store takes a write now or within what is left of the limit. False, with the
    // reason (the file and "database is locked"), once the limit is spent. A store that fails for
    // another reason (missing, no database) is not waited for: its own store then says why.
    bool Writable(QString *reason);

  private:
    int m_leftMs = 0;
    QString m_heldReason; // set once the limit ran out
};
