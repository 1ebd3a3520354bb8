#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A periodic tick. The link's timers tick through this seam so that tests can drive them tick by
// tick (see testsupport/ManualTickSource.h) while the program runs them on a QTimer.
class TickSource : public QObject
{
    Q_OBJECT
  public:
    explicit TickSource(QObject *parent = nullptr);

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;
    // The time this clock has let pass, in milliseconds, and the step it moves in: by default whole ticks
    // (the ticks emitted times the interval), so a wait measured on it moves with the ticks a test gives.
    virtual qint64 elapsedMs() const { return m_ticksSeen * interval(); }
    virtual int resolutionMs() const { return interval(); }

  signals:
    void tick();

  private:
    qint64 m_ticksSeen = 0;
};

// The program's tick: a QTimer.
class TimerTickSource : public TickSource
{
    Q_OBJECT
  public:
    explicit TimerTickSource(int milliseconds, QObject *parent = nullptr);

    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }
    // The program's clock: real milliseconds.
    qint64 elapsedMs() const override { return m_clock.elapsed(); }
    int resolutionMs() const override { return 1; }

  private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};
