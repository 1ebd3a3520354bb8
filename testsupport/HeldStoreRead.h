#pragma once

#include <QString>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A read of the store made on the window's thread while another program holds the store whole (a
// backup tool's "BEGIN EXCLUSIVE;": not even a read passes), during a download sequence or not. The
// wait the read spent inside SQLite is measured, not waited (SqliteWaitMeter).
namespace HeldStoreRead
{

struct Case {
    const char *name;
    bool duringADownload;
    qint64 waitInsideSqliteMs; // what the read waits inside SQLite for the hold, which never ends
};

// During a download a reader skips SQLite's wait; otherwise it keeps SQLite's 5 s.
std::vector<Case> Cases();

inline void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

inline std::string CaseName(const Case &c)
{
    return c.name;
}

struct Outcome {
    QString holdFailure;  // the hold could not be taken
    QString meterFailure; // SQLite would not take the meter
    bool read = false;    // the reader's own answer
    QString reason;       // what the reader said of its failure
    qint64 waitedInsideSqliteMs = -1;
};

// Holds the store at path whole, marks a download as running when asked, and runs `read`, which
// answers whether it read the store and, when not, why.
Outcome Run(const QString &path, bool duringADownload, const std::function<bool(QString *why)> &read);

} // namespace HeldStoreRead
