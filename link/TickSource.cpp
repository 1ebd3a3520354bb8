#include "link/TickSource.h"

TimerTickSource::TimerTickSource(int milliseconds, QObject *parent) : TickSource(parent)
{
    m_timer.setInterval(milliseconds);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
}
