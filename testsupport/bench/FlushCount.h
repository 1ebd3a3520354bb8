#pragma once
// Every flush of a benchmark's process (fsync and fdatasync, the program's own calls and SQLite's),
// counted and, when asked, slowed down to a disk whose sync takes that long (a laptop's spinning disk,
// a network home folder). A benchmark compiles FlushCount.cpp in and exports its symbols
// (ENABLE_EXPORTS), so the SQLite library finds these two calls before the system's.

namespace Bench
{
// The flushes so far.
long Flushes();
// Every flush from now on waits `ms` milliseconds before it goes to the system (0: none).
void DelayFlushes(int ms);
} // namespace Bench
