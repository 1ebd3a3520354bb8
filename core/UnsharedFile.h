#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Whether another program has the plain file at a path open, asked of the system and kept so while this
// object lives. SQLite's locks show only another store connection; a copier writing the file, a program
// holding an flock on it or one that merely has it open shows in none of them. On Linux a write lease
// does: the kernel grants it only while no other open of the file exists, and while it is held another
// open waits for its holder to give it up (a few microseconds here, never a second). Only the file's
// owner (or an account allowed every lease) may take one, and some file systems (network shares) grant
// none: such a file cannot be asked about, but a record lock on it (a store connection's) still shows it in
// use.
class UnsharedFile
{
  public:
    enum class State {
        Unshared, // no other program has it open: kept so until the object ends
        Shared,   // another program has it open, holds a lease of its own on it, or a record lock
        Unasked,  // the system would not tell (Error() says why), and no record lock shows it in use
        NotThere, // no plain file at the path itself: gone, a link, a folder, anything else
    };

    explicit UnsharedFile(const QString &path);
    ~UnsharedFile();
    UnsharedFile(const UnsharedFile &) = delete;
    UnsharedFile &operator=(const UnsharedFile &) = delete;

    // What was found, and whether nobody asked to open the file since: a program opening it now waits on
    // the lease, which then gives way.
    State Now() const;
    // The system's error of Unasked, 0 otherwise.
    int Error() const { return m_error; }
    // Whether the file held is of 0 bytes and still the one the path names (not renamed away or replaced).
    bool EmptyAtPath() const;

  private:
    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::NotThere;
    int m_error = 0;
    bool m_leased = false;
};
