/*
 * Makes a file or folder refused to the program for the lifetime of a RefusedAccess object. The
 * refusal applies through two routes: the FileSystemCalls table, via m_override built by Table(),
 * and the path-taking system calls of SQLite's "unix" VFS. Each wrapper asks Refuses, which cleans
 * the path to an absolute one and applies the kind's rule. A refused call fails with EACCES; any
 * other call goes on to the call that was in place before. Only the outermost live refusal swaps
 * SQLite's calls, and its destructor swaps them back. The SQLite wrappers reach the innermost
 * refusal through activeRefusal, which each destructor resets to the previous one.
 */
#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The innermost live refusal, which the SQLite wrappers consult; null means every call passes
// through.
RefusedAccess *activeRefusal = nullptr;

// The calls of SQLite's "unix" layer that take a path, as they were before the refusal.
struct StoreLayerCalls {
    sqlite3_syscall_ptr open = nullptr;
    sqlite3_syscall_ptr access = nullptr;
    sqlite3_syscall_ptr stat = nullptr;
    sqlite3_syscall_ptr lstat = nullptr;
    sqlite3_syscall_ptr unlink = nullptr;
    sqlite3_syscall_ptr mkdir = nullptr;
};
// Filled by SwapStoreLayerCalls(true). The wrappers forward through these pointers, and the
// restoring swap puts them back.
StoreLayerCalls storeLayerCalls;

// O_RDONLY gives Read; O_RDWR, or O_RDONLY|O_CREAT, gives Write. O_TMPFILE is compared with its
// whole mask because on Linux it includes the O_DIRECTORY bit, so a plain O_DIRECTORY open still
// counts as a Read.
RefusedAccess::Use UseOfOpen(int flags)
{
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0 ||
                        (flags & O_TMPFILE) == O_TMPFILE;
    return writes ? RefusedAccess::Use::Write : RefusedAccess::Use::Read;
}

// W_OK outweighs R_OK. F_OK alone (0) only asks whether the name exists, so it counts as a Look.
RefusedAccess::Use UseOfAccess(int mode)
{
    if ((mode & W_OK) != 0)
        return RefusedAccess::Use::Write;
    return (mode & (R_OK | X_OK)) != 0 ? RefusedAccess::Use::Read : RefusedAccess::Use::Look;
}

// errno set as the system sets it for a refusal; the call's failure value.
int Refused()
{
    errno = EACCES;
    return -1;
}

// With no refusal alive, every call passes through.
bool RefusedNow(const char *path, RefusedAccess::Use use)
{
    return activeRefusal && activeRefusal->Refuses(path, use);
}

int StoreLayerOpen(const char *path, int flags, int mode)
{
    if (RefusedNow(path, UseOfOpen(flags)))
        return Refused();
    // The saved pointer is cast back to the real signature of open before it is called.
    return reinterpret_cast<int (*)(const char *, int, int)>(storeLayerCalls.open)(path, flags, mode);
}

int StoreLayerAccess(const char *path, int mode)
{
    if (RefusedNow(path, UseOfAccess(mode)))
        return Refused();
    return reinterpret_cast<int (*)(const char *, int)>(storeLayerCalls.access)(path, mode);
}

int StoreLayerStat(const char *path, struct stat *status)
{
    if (RefusedNow(path, RefusedAccess::Use::Look))
        return Refused();
    return reinterpret_cast<int (*)(const char *, struct stat *)>(storeLayerCalls.stat)(path, status);
}

int StoreLayerLstat(const char *path, struct stat *status)
{
    if (RefusedNow(path, RefusedAccess::Use::Look))
        return Refused();
    return reinterpret_cast<int (*)(const char *, struct stat *)>(storeLayerCalls.lstat)(path, status);
}

int StoreLayerUnlink(const char *path)
{
    if (RefusedNow(path, RefusedAccess::Use::Name))
        return Refused();
    return reinterpret_cast<int (*)(const char *)>(storeLayerCalls.unlink)(path);
}

int StoreLayerMkdir(const char *path, mode_t mode)
{
    if (RefusedNow(path, RefusedAccess::Use::Name))
        return Refused();
    return reinterpret_cast<int (*)(const char *, mode_t)>(storeLayerCalls.mkdir)(path, mode);
}

// Names the VFS system call, the slot that keeps its original pointer, and the refusing wrapper
// put in its place.
struct StoreLayerEntry {
    const char *name;
    sqlite3_syscall_ptr *saved;
    sqlite3_syscall_ptr refusing;
};

QList<StoreLayerEntry> StoreLayerEntries()
{
    return {
        {"open", &storeLayerCalls.open, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerOpen)},
        {"access", &storeLayerCalls.access, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerAccess)},
        {"stat", &storeLayerCalls.stat, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerStat)},
        {"lstat", &storeLayerCalls.lstat, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerLstat)},
        {"unlink", &storeLayerCalls.unlink, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerUnlink)},
        {"mkdir", &storeLayerCalls.mkdir, reinterpret_cast<sqlite3_syscall_ptr>(StoreLayerMkdir)},
    };
}

// Puts the refusing calls into SQLite's "unix" layer (or the saved ones back); false when the layer
// would not take them.
bool SwapStoreLayerCalls(bool refuse)
{
    // xGetSystemCall and xSetSystemCall exist only from VFS version 3 on; an older or absent layer
    // cannot be changed.
    sqlite3_vfs *unixLayer = sqlite3_vfs_find("unix");
    if (!unixLayer || unixLayer->iVersion < 3 || !unixLayer->xSetSystemCall || !unixLayer->xGetSystemCall)
        return false;
    bool swapped = true;
    for (const StoreLayerEntry &entry : StoreLayerEntries()) {
        // Originals are fetched only when refusing. Restoring reinstalls the pointers saved then.
        if (refuse)
            *entry.saved = unixLayer->xGetSystemCall(unixLayer, entry.name);
        // An entry with no original makes the result false but does not stop the other entries
        // from being swapped.
        if (!*entry.saved) {
            swapped = false;
            continue;
        }
        // `&& swapped` comes last so that xSetSystemCall runs for every entry even after an
        // earlier failure.
        swapped = unixLayer->xSetSystemCall(unixLayer, entry.name, refuse ? entry.refusing : *entry.saved) ==
                      SQLITE_OK &&
                  swapped;
    }
    return swapped;
}

// Whether the (clean, absolute) path names an entry of the folder itself.
bool InFolder(const QByteArray &path, const QByteArray &folder)
{
    // For folder "/t": "/t/a" is in it; "/t/sub/a" is not, because another '/' follows index 3;
    // "/tx/a" is not, because the prefix must be "/t/".
    return path.startsWith(folder + '/') && path.indexOf('/', folder.size() + 1) < 0;
}

// Whether the path names anything, by the system's own call (a write to an existing file makes no name).
bool PathExists(const QByteArray &path)
{
    struct stat status;
    // Uses the system's lstat, not the table, so this check is never refused and never counted.
    return ::lstat(path.constData(), &status) == 0;
}

QByteArray CleanAbsolute(const QByteArray &path)
{
    // A relative path is resolved against the current folder and then cleaned, so "/t/./a/../b"
    // becomes "/t/b" and compares equal to the target.
    const QString text = QFile::decodeName(path);
    return QFile::encodeName(
        QDir::cleanPath(QFileInfo(text).isAbsolute() ? text : QDir::current().filePath(text)));
}
} // namespace

RefusedAccess::RefusedAccess(Kind kind, const QString &path)
    : m_kind(kind), m_target(CleanAbsolute(QFile::encodeName(path))), m_previous(activeRefusal),
      m_override(Table())
{
    activeRefusal = this;
    // A nested refusal leaves SQLite's calls as they are and m_active false. The wrappers still
    // consult it, since it is now activeRefusal.
    m_active = m_previous == nullptr && SwapStoreLayerCalls(true);
}

RefusedAccess::~RefusedAccess()
{
    // Only the refusal that swapped the calls restores them, and it does so before activeRefusal
    // falls back.
    if (m_active)
        SwapStoreLayerCalls(false);
    activeRefusal = m_previous;
}

bool RefusedAccess::Refuses(const char *path, Use use)
{
    // A null path is never refused.
    if (!path)
        return false;
    const QByteArray at = CleanAbsolute(QByteArray(path));
    bool refused = false;
    switch (m_kind) {
    case Kind::Unreadable:
        refused = at == m_target && use != Use::Look;
        break;
    case Kind::ReadOnly:
        refused = at == m_target && (use == Use::Write || use == Use::Name);
        break;
    case Kind::NotEntered:
        // Anything below the folder is refused whatever the use. The folder itself only allows a
        // Look.
        refused = at.startsWith(m_target + '/') || (at == m_target && use != Use::Look);
        break;
    case Kind::Unchanged:
        // Writing the folder itself is refused. For an entry directly in it, a name change is
        // refused, and so is a write that would create the file; a write to an existing file is
        // allowed.
        refused = (at == m_target && use == Use::Write) ||
                  (InFolder(at, m_target) && (use == Use::Name || (use == Use::Write && !PathExists(at))));
        break;
    }
    if (refused)
        ++m_refusals;
    return refused;
}

FileSystemCalls::Table RefusedAccess::Table()
{
    // `before` is a copy of the table in effect now, so each wrapper forwards to the calls that
    // stood before this refusal, including an outer refusal's wrappers.
    FileSystemCalls::Table t = FileSystemCalls::Current();
    const FileSystemCalls::Table before = t;
    t.open = [this, before](const char *path, int flags, mode_t mode) {
        return Refuses(path, UseOfOpen(flags)) ? Refused() : before.open(path, flags, mode);
    };
    t.rename = [this, before](const char *from, const char *to) {
        // A rename is refused when either the old name or the new one is refused. The check of
        // `to` is skipped once `from` is refused, so only one refusal is counted.
        return Refuses(from, Use::Name) || Refuses(to, Use::Name) ? Refused() : before.rename(from, to);
    };
    t.unlink = [this, before](const char *path) {
        return Refuses(path, Use::Name) ? Refused() : before.unlink(path);
    };
    t.link = [this, before](const char *from, const char *to) {
        // Only the new name is checked, as adding a second name changes only the folder of `to`.
        return Refuses(to, Use::Name) ? Refused() : before.link(from, to);
    };
    t.mayWrite = [this, before](const char *path) {
        return Refuses(path, Use::Write) ? Refused() : before.mayWrite(path);
    };
    t.mayRead = [this, before](const char *path) {
        return Refuses(path, Use::Read) ? Refused() : before.mayRead(path);
    };
    t.lstat = [this, before](const char *path, struct stat *status) {
        return Refuses(path, Use::Look) ? Refused() : before.lstat(path, status);
    };
    t.stat = [this, before](const char *path, struct stat *status) {
        return Refuses(path, Use::Look) ? Refused() : before.stat(path, status);
    };
    t.mkdir = [this, before](const char *path, mode_t mode) {
        return Refuses(path, Use::Name) ? Refused() : before.mkdir(path, mode);
    };
    return t;
}
