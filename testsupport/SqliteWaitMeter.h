#pragma once

#include <QtGlobal>

// Measures the wait a connection spends inside SQLite for a store another connection holds (its busy
// timeout), without waiting: while one meter lives it is SQLite's default file layer, so every
// connection opened meanwhile, the Qt driver's among them, goes through it. SQLite's wait is a row of
// sleeps it asks of that layer until they add up to the timeout; the meter adds them up and returns at
// once. So a read of a held store shows the timeout it was opened with, and no test waits for it.
class SqliteWaitMeter
{
  public:
    SqliteWaitMeter();
    ~SqliteWaitMeter();
    SqliteWaitMeter(const SqliteWaitMeter &) = delete;
    SqliteWaitMeter &operator=(const SqliteWaitMeter &) = delete;

    // False when SQLite would not take the meter as its file layer.
    bool Active() const { return m_active; }
    // The sleeps SQLite asked for since the meter was made, in milliseconds.
    qint64 WaitedMs() const;

  private:
    bool m_active = false;
};
