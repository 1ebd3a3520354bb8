#pragma once

#include <QString>

// Why a file of the program's own (the lock, a record, the store) is refused at its place: anything but
// a plain file of one name. One wording for every such file.
namespace FileRefusal
{
// `kind` is the type found there (S_IFLNK for a link that was not followed, else S_IFMT of what was
// opened or looked up), `links` its count of names; "" when it is a plain file of one name.
QString Reason(unsigned kind, unsigned long links);
} // namespace FileRefusal
