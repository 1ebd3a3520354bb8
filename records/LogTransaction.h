#pragma once

#include "core/Db.h"

#include <QString>

// The transaction one log is stored in. A record's Update stores its log in a transaction of its own
// on the record's database file: opened only once the log has something to write, with SQLite's usual
// wait, and committed at the end. A download hands in its own connection instead, already in a
// transaction that it commits or rolls back itself: the records of one log then share one commit, and
// a store another program holds is waited for the download's way.
class LogTransaction
{
  public:
    // Update's own transaction on the file at path.
    explicit LogTransaction(const QString &path);
    // The caller's connection, open and in its transaction.
    explicit LogTransaction(Db &open);
    LogTransaction(const LogTransaction &) = delete;
    LogTransaction &operator=(const LogTransaction &) = delete;

    // The store open in the transaction; false when it cannot be opened or the transaction cannot
    // begin (Connection().LastError() says why).
    bool Begin();
    // Commits a transaction of its own; the caller's is the caller's to commit. False when the commit
    // failed (Connection().LastError() says why).
    bool Commit();
    Db &Connection() { return *m_db; }

  private:
    QString m_path;
    Db m_own;
    Db *m_db;
    bool m_given;
};
