/*
 * Waits out a span on the window's thread by handling events until a monotonic clock passes it,
 * with a precise timer ensuring a final wake-up.
 */
#include "download/WindowEvents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

void RunWindowEventsFor(qint64 ms)
{
    if (!QCoreApplication::instance()) {
        QThread::msleep(std::max<qint64>(0, ms));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(std::max<qint64>(1, ms)));
    // WaitForMoreEvents blocks until some event arrives, and the wake timer's timeout guarantees
    // one near the deadline, so the clock is checked again.
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
