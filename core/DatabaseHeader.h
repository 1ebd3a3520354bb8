#pragma once

#include <QString>

// Whether a file holds a database of SQLite's, told by its first bytes alone, without SQLite: SQLite acts
// on the journal or write-ahead log beside any file it opens (plays it back, removes it), even one that
// turns out to hold no database.
namespace DatabaseHeader
{

enum class Kind {
    Database,   // begins with SQLite's 16 bytes "SQLite format 3\0"
    Empty,      // no bytes at all: made a store where the start may, said so where not
    NoDatabase, // anything else: fewer bytes, or others
    NotRead,    // no plain file (links followed), or it could not be read: the store's open tells why
};

// What the file at path begins with. It is opened and closed: closing a descriptor of a file drops the
// record locks this process's store connections hold on it, so call it only while none of them has that
// file open (Db::Open, every connection's one gate, keeps to that).
Kind Of(const QString &path);

} // namespace DatabaseHeader
