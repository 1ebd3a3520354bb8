#pragma once
// A full logger's download as the benchmarks time it: the bytes of a whole memory read on the line, and
// one automatic run of the program's own window that downloads, stores and clears a full logger (every
// snap-shot page used and the power events' half of their area full: 256 snap shots and one
// power-events log of 128 events).

#include "testsupport/bench/YearsOfLogs.h"

#include <QString>

namespace FullLogger
{
constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit
constexpr int Blocks = 1024;
constexpr int BlockBytes = 512;

// Every byte that crosses the line for one full download: the requests and the blocks.
qint64 LineBytes();
// The time the line itself needs for them at `baud`.
double LineSeconds(int baud);

struct StoreRun {
    double ms = -1;    // from the request of the download's last memory block to the clear command
    double cpuMs = -1; // the processor time of the program's thread meanwhile (the instrument's included)
    QString failure;
};

// One automatic run on a fresh window, the full logger downloaded, stored and cleared: into a new store,
// or into a copy of `filled`, which holds `before`.
StoreRun LastBlockToClear(const QString &filled = QString(), const YearsOfLogs::Contents &before = {});
} // namespace FullLogger
