/*
 * Every tick emitted is counted for the base class's whole-tick clock; the QTimer version starts
 * its real clock as it is built.
 */
#include "link/TickSource.h"

TickSource::TickSource(QObject *parent) : QObject(parent)
{
    connect(this, &TickSource::tick, this, [this] { ++m_ticksSeen; });
}

TimerTickSource::TimerTickSource(int milliseconds, QObject *parent) : TickSource(parent)
{
    m_clock.start();
    m_timer.setInterval(milliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
}
