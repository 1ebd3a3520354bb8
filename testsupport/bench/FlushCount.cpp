/*
 * Replaces the process's fsync and fdatasync. Each call bumps a shared atomic counter, sleeps if a
 * delay is set, then calls the next definition that dlsym(RTLD_NEXT) finds.
 */
#include "testsupport/bench/FlushCount.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <dlfcn.h>

namespace
{
std::atomic<long> flushesCounted{0};
std::atomic<int> flushDelayMs{0};

int CountedFlush(bool dataOnly, int fd)
{
    using Call = int (*)(int);
    // The lookup happens once, on the first flush; function-local static initialisation is
    // thread-safe.
    static const Call fsyncCall = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "fsync"));
    static const Call fdatasyncCall = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "fdatasync"));
    ++flushesCounted;
    // The delay is read on each call, so DelayFlushes applies from the next flush.
    if (const int delay = flushDelayMs; delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    return (dataOnly ? fdatasyncCall : fsyncCall)(fd);
}
} // namespace

extern "C" int fsync(int fd)
{
    return CountedFlush(false, fd);
}

extern "C" int fdatasync(int fd)
{
    return CountedFlush(true, fd);
}

namespace Bench
{
long Flushes()
{
    return flushesCounted;
}

void DelayFlushes(int ms)
{
    flushDelayMs = ms;
}
} // namespace Bench
