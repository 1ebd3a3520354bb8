#pragma once

#include "core/DatabaseSchema.h"

#include <QString>

#include <optional>

class UnsharedFile;

// What keeps an empty store file (0 bytes) from being made a store, said alike at the start and in a
// download, so that both name the same cause.
namespace EmptyStoreFile
{

// The journal or write-ahead log of SQLite's beside the store file at path (of any kind), "" when none.
QString JournalBeside(const QString &path);
// Whether one stands beside a missing or empty store file at path, which nobody holds: it was left by
// another store, which a store made there would take as its own. *why then names it with what to do.
bool RefuseJournalBeside(const QString &path, QString *why);

// Why the plain empty file at path, held as `file`, is to be left as it is, with what to say of it and
// what to do in *why: another program has it open or locked (HeldByOther), this account may not write it
// (NotWritable), whether it is open elsewhere cannot be asked (Unasked), or a journal of another store
// stands beside it (JournalBeside). NotEmpty when no plain file is there any more; nothing when a store
// may be made in its place.
std::optional<DatabaseSchema::EmptyFileOutcome> WhyLeft(const UnsharedFile &file, const QString &path, QString *why);

} // namespace EmptyStoreFile
