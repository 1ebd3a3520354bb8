#pragma once
// What the benchmarks read besides their timings: the process's memory, the machine's load and
// elapsed milliseconds.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

namespace Bench
{
// A field of /proc/self/status in kB (VmRSS, VmHWM); -1 when it cannot be read.
inline long StatusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline QByteArray LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("unknown");
}

inline double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace Bench
