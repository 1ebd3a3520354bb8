#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>

// The system calls by which a file is put whole on the disk (FileSave, the deletion journal), the
// memory image is written in place (InPlaceFile), the lock file is opened (DatabaseLock), the
// database and the data folder are looked up before they are used (Db, the start) and an empty store
// file is asked whether another program has it open (UnsharedFile). Each goes through
// the table in use, so a test can make any one of them fail, or a write stop short, or change the
// file between two calls, or refuse a file as the system refuses another account's, and see what the
// caller makes of it; the program itself always uses the system's own calls.
namespace FileSystemCalls
{
struct Table {
    std::function<int(const char *path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void *bytes, size_t count)> write;
    std::function<ssize_t(int fd, void *bytes, size_t count)> read;
    // What an open descriptor names.
    std::function<int(int fd, struct stat *status)> fstat;
    // Where the next write of the descriptor goes.
    std::function<off_t(int fd, off_t offset, int whence)> lseek;
    std::function<int(int fd)> fdatasync;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char *from, const char *to)> rename;
    std::function<int(const char *path)> unlink;
    // Gives an open file (an unnamed one too, through its /proc name) a name in its folder.
    std::function<int(const char *from, const char *to)> link;
    std::function<int(int fd, mode_t mode)> fchmod;
    // Gives an open file another owner or group (-1 keeps that one).
    std::function<int(int fd, uid_t owner, gid_t group)> fchown;
    // Takes out (F_RDLCK, F_WRLCK) or gives up (F_UNLCK) a lease on an open file; a lease broken by another
    // open sends no signal that could end the program.
    std::function<int(int fd, int type)> setLease;
    // The lease the descriptor holds now (F_UNLCK for none), or the one it is asked to give way to when
    // another program opens the file meanwhile.
    std::function<int(int fd)> getLease;
    // The record lock (fcntl) another open of the file holds that would keep `lock` from being taken
    // (F_OFD_GETLK): `lock` is rewritten with it, or its type set to F_UNLCK when none.
    std::function<int(int fd, struct flock *lock)> testLock;
    // Whether this account may write the file (access with W_OK).
    std::function<int(const char *path)> mayWrite;
    // Whether this account may read the file (access with R_OK).
    std::function<int(const char *path)> mayRead;
    // The path itself, a link not followed.
    std::function<int(const char *path, struct stat *status)> lstat;
    // What the path names, its links followed.
    std::function<int(const char *path, struct stat *status)> stat;
    std::function<int(const char *path, mode_t mode)> mkdir;
};

// The system's own calls. Its open never hands out descriptors 0 to 2 (see AboveStandardStreams).
Table System();
// The table every save uses now.
const Table &Current();

// `fd` itself, or, when it is 0, 1 or 2, a copy of it above them (close-on-exec as asked) and `fd`
// closed; -1 with errno when no copy could be made (`fd` closed too). Those three are standard input,
// output and error: with one of them closed at the start, a file opened next would take its number,
// and a warning printed meanwhile would land in the file.
int AboveStandardStreams(int fd, bool closeOnExec);

// Writes all `count` bytes to `fd` through the table in use, the rest again after a write that took
// less or was interrupted. False with *error set to the system's error, or to 0 for a write that took
// nothing without one (a cut-short write); every writer of a whole file or a piece of one uses it.
bool WriteAll(int fd, const char *bytes, size_t count, int *error);
// Reads up to `count` bytes from `fd` into `into` through the table in use, again after a read that took
// less or was interrupted, until the end of the file: how many came, -1 when a read failed.
ssize_t ReadUpTo(int fd, char *into, size_t count);

// Puts a table in place for the lifetime of the object (tests), then the previous one back.
class Override
{
  public:
    explicit Override(Table table);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

  private:
    const Table *m_previous;
    Table m_table;
};
} // namespace FileSystemCalls
