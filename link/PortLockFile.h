#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

// The lock file a serial device is taken by (QSerialPort's, in the UUCP way: `LCK..<device>` in a lock
// folder), read to say who keeps a port from opening. A lock file whose process no longer runs stays
// where its program could not remove it (a run under another account, a sticky lock folder): nothing
// opens the port until it goes, and only the user can remove it. This program never does.
//
// Read: the process number on the first line in text, blanks around it allowed, whether or not a newline
// ends it, as UUCP locks write it (ten digits and a newline) and as QSerialPort's own lock files begin; and
// the program on the second line, as QSerialPort writes it (its executable's name). A lock file that holds
// its number as four binary bytes (an old form) is not read, as QSerialPort does not read it: it is said to
// name no process this program can read.
//
// The lock folder is every account's, so what stands there is untrusted input: it is looked at (lstat,
// never opened or followed) before QSerialPort is handed the port, which opens and reads whatever stands
// at the lock file's name and waits for good on a named pipe or a device. Anything but a plain file is
// said as it is and waited out. Names from the file or the system are shown with their control
// characters written out, so none breaks the sentence.
namespace PortLockFile
{

// Where lock files are looked for and what is asked of the system about the process one names; tests put
// their own folder and processes in.
struct Places {
    // Looked in in this order: the first this account may read that holds the device's lock file or may
    // take one is the device's, as QSerialPort chooses it.
    QStringList folders;
    // Whether the process runs (another account's too).
    std::function<bool(qint64 process)> runs;
    // The name the system gives the running process; "" when it tells none.
    std::function<QString(qint64 process)> programName;
    // The account this program runs as: a lock file of another is removed through sudo.
    uid_t account = 0;
};

// QSerialPort's lock folders, the system's processes and this program's account.
Places System();

// The places the serial transport looks in: System() unless a test put its own in (Override).
Places Current();

// Puts places in for the lifetime of the object (tests), then the previous ones back.
class Override
{
  public:
    explicit Override(Places places);
    ~Override();
    Override(const Override &) = delete;
    Override &operator=(const Override &) = delete;

  private:
    const Places *m_previous;
    Places m_places;
};

// The lock file of the device (a path its links resolve to) in the first folder of `places` that may hold
// it; "" when no folder may.
QString PathFor(const QString &device, const Places &places);

// The process a lock file's bytes name, 0 when they name none.
qint64 ProcessOf(const QByteArray &content);

// Why the port of the device is not handed to QSerialPort: anything but a plain file stands at its lock
// file (a named pipe, a device, a socket, a folder, a symbolic link), said as it is, whose it is and how to
// remove it. "" when nothing or a plain file stands there. Looked at without opening or following it.
QString Obstacle(const QString &device, const Places &places);

// Why the port of the device did not open when a lock file stands for it: the process that holds it, or
// the lock file whose process no longer runs, whose it is and how to remove it. "" when no lock file is
// there.
QString Reason(const QString &device, const Places &places);

} // namespace PortLockFile
