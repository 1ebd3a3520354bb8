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
// Read: the process number on the first line in text, blanks around it allowed, as UUCP locks write it
// (ten digits and a newline) and as QSerialPort's own lock files begin. A lock file that holds its number
// as four binary bytes (an old form) is not read, as QSerialPort does not read it: it is said to name no
// process this program can read.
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

// The lock file of the device (a path its links resolve to) in the first folder of `places` that may hold
// it; "" when no folder may.
QString PathFor(const QString &device, const Places &places);

// The process a lock file's bytes name, 0 when they name none.
qint64 ProcessOf(const QByteArray &content);

// Why the port of the device did not open when a lock file stands for it: the process that holds it, or
// the lock file whose process no longer runs, whose it is and how to remove it. "" when no lock file is
// there.
QString Reason(const QString &device, const Places &places);

} // namespace PortLockFile
