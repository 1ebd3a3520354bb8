#pragma once

#include <QString>

#include <optional>

// Whether a file holds a database of SQLite's, told by its header alone, without SQLite: SQLite acts on the
// journal or write-ahead log beside any file it opens (plays it back, removes it) before it looks at the
// file's header, even for a file that turns out to hold no database.
//
// The rule is SQLite's own, as the SQLite this program links (3.40) was seen to apply it. It reads the
// file's first 100 bytes, those past the file's end as zeros, and says "file is not a database" when, and
// only when, the first 16 are not "SQLite format 3" and its zero, the read version (byte 19) is above 2,
// the page size (bytes 16-17, 1 for 65536) is no power of two from 512 to 65536, the payload fractions
// (bytes 21-23) are not 64, 32 and 32, or fewer than 480 bytes of a page stay usable after the reserved
// ones (byte 20), this last looked at only after the page count (bytes 28-31, when the change counter at
// 24 equals its copy at 92 and it is not 0) was found no larger than the file's pages, a piece of a page
// counted whole (a larger one it says is "malformed"). A file of one byte, whatever it is, it takes for a
// database without tables. Anything else it opens: versions 0; a write version above 2, read-only; a file of any
// size, whole pages or not (what a crash, a short write on a full disk or a copy leaves, which a hot
// journal beside it repairs); a schema format or a page 1 it cannot use, which it then says itself
// ("unsupported file format", "database disk image is malformed").
namespace DatabaseHeader
{

enum class Kind {
    Database,   // SQLite opens it (and acts on what stands beside it)
    Empty,      // no bytes at all: made a store where the start may, said so where not
    NoDatabase, // SQLite says "file is not a database", once it has acted on what stands beside it
    NotRead,    // no plain file (links followed), or it could not be read: the store's open tells why
};

// What the file at path holds. It is opened and closed: closing a descriptor of a file drops the record
// locks this process's store connections hold on it, so call it only while none of them has that file
// open (Db::Open, every connection's one gate, keeps to that).
Kind Of(const QString &path);

// The write version (byte 18) of the plain file at path, links followed, when it holds a database (Of); nothing
// when it does not, could not be read or is shorter than that. Opened and closed as Of is: the same care.
std::optional<int> WriteVersionOf(const QString &path);

// The same rule on the first bytes (fewer than 100: the rest zeros) of a file of fileSize bytes; a file
// of none is Empty.
Kind OfStart(const QByteArray &start, qint64 fileSize);

} // namespace DatabaseHeader
