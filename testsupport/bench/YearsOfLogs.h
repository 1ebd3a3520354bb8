#pragma once
// A store of years of logs, as the program makes a store and fills it: the store a download's
// per-log queries must not slow on.

#include <QString>

namespace YearsOfLogs
{
constexpr int Instruments = 1000;
constexpr int LogsPerInstrument = 50;    // 50,000 logs in all
constexpr int PowerEventsPerLog = 128;   // each instrument's power-events log holds a full half-area

// What the store holds, for a run to see what it added.
struct Contents {
    qint64 logs = 0;
    qint64 snapShots = 0;
    qint64 powerEvents = 0;
};

// Makes the store at `path` (a new file) with Instruments x LogsPerInstrument logs: every instrument
// has one power-events log and snap shots, trends, events and histories of earlier years, the first
// instrument being the simulated one (its serial number, user and station). False with *why when it
// could not be made.
bool Make(const QString &path, Contents *contents, QString *why);
} // namespace YearsOfLogs
