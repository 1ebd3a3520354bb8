#pragma once

#include <QString>

// Whether a file holds a database of SQLite's, told by its header and size alone, without SQLite: SQLite
// acts on the journal or write-ahead log beside any file it opens (plays it back, removes it) before it
// looks at the file's header, even for a file that turns out to hold no database. Its first 16 bytes are
// not enough: a copy stopped partway or a disk that filled leaves SQLite's name followed by nothing or by
// junk.
namespace DatabaseHeader
{

enum class Kind {
    // A first page as SQLite writes one: its 16 bytes "SQLite format 3\0", a page size of a power of two
    // from 512 to 65536, file format versions 1 or 2, the payload fractions 64, 32 and 32, at least 480
    // bytes of a page usable, a schema format SQLite reads (up to 4) and page 1 a table's page; the file
    // whole pages, at least one. What stands beside it may be played back into it.
    Database,
    Empty,      // no bytes at all: made a store where the start may, said so where not
    NoDatabase, // anything else: SQLite must not be handed it while a file stands beside it
    NotRead,    // no plain file (links followed), or it could not be read: the store's open tells why
};

// What the file at path holds. It is opened and closed: closing a descriptor of a file drops the record
// locks this process's store connections hold on it, so call it only while none of them has that file
// open (Db::Open, every connection's one gate, keeps to that).
Kind Of(const QString &path);

} // namespace DatabaseHeader
