#pragma once

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// What stands at a name where a program expects a plain file, said as it is: its kind, its owner and the
// command that removes it. A lock folder or the folder of a store is shared with other programs and
// accounts, so what stands there is untrusted input: looked at (lstat), never opened or followed, and never
// removed by this program. Names from the file system or the system are shown with their control characters
// written out, so none breaks the sentence.
namespace StandingInPlace
{

// The text with each control character written out as a shell's $'...' reads it (\n, \t, \x1b, \u202e), a
// backslash doubled when any is; *changed tells whether any was.
QString WrittenOut(const QString &text, bool *changed = nullptr);

// The account's name, its number when the system gives none.
QString AccountName(uid_t account);

// "a named pipe", "a device", "a socket", "a folder", "a symbolic link", else "something other than a file"
// (the S_IFMT bits of a mode).
QString KindSaid(mode_t kind);

// What stands at a path, as said: the path shown, its owner and the command that removes it, typed as it
// stands (quoted for a shell; a folder with whatever it holds, by rm -r; a link itself, never what it leads
// to; through sudo when it is another account's than `account`). The command is advice to the user: this
// program never runs it.
struct Said {
    QString shown;
    QString owner;
    QString removal;
};
Said At(const QString &path, const struct stat &status, uid_t account);

} // namespace StandingInPlace
