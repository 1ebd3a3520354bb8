#include "testsupport/SqliteWaitMeter.h"

#include <sqlite3.h>

#include <atomic>

namespace
{

std::atomic<qint64> meteredSleepMicroseconds{0};

sqlite3_vfs *SystemLayerOfTheMeter()
{
    return sqlite3_vfs_find("unix");
}

// SQLite's busy wait asks for each of its sleeps here: counted, never slept.
int MeteredSleep(sqlite3_vfs *, int microseconds)
{
    meteredSleepMicroseconds += microseconds;
    return microseconds;
}

// The system's layer with its sleep replaced: every other call, and the file layer's own data, are the
// system's, so its connections share the system's locks with every other connection of the process.
// Made once and never freed: a connection opened through it may outlive its meter.
sqlite3_vfs *MeterLayer()
{
    static sqlite3_vfs layer = [] {
        sqlite3_vfs v{};
        if (const sqlite3_vfs *system = SystemLayerOfTheMeter()) {
            v = *system;
            v.pNext = nullptr;
            v.zName = "vq3500-wait-meter";
            v.xSleep = MeteredSleep;
        }
        return v;
    }();
    return layer.xOpen ? &layer : nullptr;
}

} // namespace

SqliteWaitMeter::SqliteWaitMeter()
{
    sqlite3_vfs *layer = MeterLayer();
    meteredSleepMicroseconds = 0;
    m_active = layer && sqlite3_vfs_register(layer, 1) == SQLITE_OK;
}

SqliteWaitMeter::~SqliteWaitMeter()
{
    // The system's layer is the default again; connections still open keep the meter's.
    if (m_active)
        sqlite3_vfs_register(SystemLayerOfTheMeter(), 1);
}

qint64 SqliteWaitMeter::WaitedMs() const
{
    return meteredSleepMicroseconds / 1000;
}
