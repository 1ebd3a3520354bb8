#pragma once

#include <QString>

// Damage to a database file of the kind a plain query does not notice, for tests of what the program
// does on a damaged store. The file must not be open meanwhile.
namespace StoreDamage
{
// Points the first child of the table's root page at its second child: one page of the table is then
// referenced twice and one never, so a scan reads some rows twice and silently skips others, while
// `pragma quick_check` reports the damage. False (file unchanged) when the table's root page has
// fewer than two children or the file cannot be changed.
bool ReferenceAPageTwice(const QString &databasePath, const QString &table);

// What a crash leaves of a store, each a store SQLite opens whole once it has acted on what stands beside it.
enum class Crash {
    // Killed while storing, its rollback journal hot beside it: the file as far as the transaction had
    // written it, then cut 1,000 bytes short (a short write on a full disk) or extended by 1,000 bytes.
    HotJournalCutShort,
    HotJournalExtended,
    // The same, and the first 512 bytes of page 1 (the header among them) torn to zeros.
    HotJournalPageOneTorn,
    // A store that keeps a write-ahead log, killed with its -wal and -shm beside it and the file extended by
    // 1,000 bytes.
    WriteAheadLogExtended,
};

// Leaves the store at databasePath (a store the program made, closed) as `crash` says: a transaction that
// makes a table CrashFill and fills it with 40 rows of 2,000 bytes is left unfinished (on a rollback
// journal: SQLite writes its pages into the file before the commit, with so small a cache) or unchecked (on
// a write-ahead log). False when it could not be left so.
bool LeaveCrashed(const QString &databasePath, Crash crash);

// Leaves the store killed while storing (as HotJournalExtended, without the piece), its hot journal's copy of
// page 1 holding another name than SQLite's in the header's place: played back, the journal makes the file no
// database, while the file alone still reads as a store. False when it could not be left so (no copy of page 1
// in the journal).
bool LeaveCrashedWithAJournalThatUnmakesIt(const QString &databasePath);
} // namespace StoreDamage
