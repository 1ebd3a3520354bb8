#pragma once

#include "core/FileSystemCalls.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// A file or folder the system refuses this account, as it refuses another account's file of mode
// 000 or 0444 or its folder of mode 0700 or 0555, for the lifetime of the object and whatever the account
// (root passes every mode). The refusal is met both through the program's file calls (FileSystemCalls)
// and through SQLite's own file layer (the system calls of its "unix" layer), so the program's
// look-ups and the store's own opens fail alike, with EACCES. One at a time.
class RefusedAccess
{
  public:
    enum class Kind {
        Unreadable, // a file this account may neither read nor write; looking it up is allowed
        ReadOnly,   // a file this account may read but not write
        NotEntered, // a folder this account may not enter: nothing in it is reached, it is not listed
        Unchanged,  // a folder this account may enter and read but not change: no file is made in it,
                    // removed or renamed there; the files in it keep their own modes
    };
    // What a call does with a path: looks it up, reads it, writes it (a new file made so too), or
    // makes or takes out its name in its folder (a new folder, a removal, a rename, a second name).
    enum class Use { Look, Read, Write, Name };

    RefusedAccess(Kind kind, const QString &path);
    ~RefusedAccess();
    RefusedAccess(const RefusedAccess &) = delete;
    RefusedAccess &operator=(const RefusedAccess &) = delete;

    // False when SQLite's file layer could not be changed (the refusal then holds for the program's
    // own calls only).
    bool Active() const { return m_active; }
    // How many calls were refused so far: a test sees that the refusal was met.
    int Refusals() const { return m_refusals; }
    // Whether a call that uses `path` so is refused; counts the refusal.
    bool Refuses(const char *path, Use use);

  private:
    FileSystemCalls::Table Table();

    Kind m_kind;
    QByteArray m_target; // absolute, clean
    std::atomic<int> m_refusals{0};
    bool m_active = false;
    RefusedAccess *m_previous;
    FileSystemCalls::Override m_override;
};
