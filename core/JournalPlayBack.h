#pragma once

#include <QString>

// What SQLite finds in a store file once it has acted on the rollback journal or write-ahead log beside it,
// which it does before it reads the file's header: a crash that tore page 1 leaves it whole in a hot journal
// (or in the log), and a journal played back may as well leave a file SQLite then refuses. Tried on copies
// in a folder of the trial's own, so that SQLite acts on the files beside the store only when it will find
// a database there; where it would not, they keep their bytes (they may be the only way back to the store).
namespace JournalPlayBack
{

enum class Verdict {
    NothingBeside, // no journal or write-ahead log stands beside the store (its links followed)
    Database,      // SQLite, handed the copies, did not say "file is not a database"
    NoDatabase,    // it did
    NotTried,      // one beside it is no plain file or too large to copy, or the copies could not be made
};

// The copies: the store's first pages (page 1 and its header lie within them) in a file of the store's
// size, and the plain journal and write-ahead log beside it, whole. Call it only while no connection of
// this process has the store open (closing a descriptor of it would drop that connection's locks).
Verdict Try(const QString &path);

} // namespace JournalPlayBack
