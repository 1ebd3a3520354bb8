#pragma once
// What the benchmarks read besides their timings: the process's memory, the machine's load, elapsed
// milliseconds and the thread's processor time.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <ctime>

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

// Processor time of the calling thread: the program's own work, whatever else runs on the machine.
inline double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace Bench
