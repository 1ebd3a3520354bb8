#pragma once

#include <QObject>
#include <QTimer>

// A periodic tick. The link's timers tick through this seam so that tests can drive them tick by
// tick (see testsupport/ManualTickSource.h) while the program runs them on a QTimer.
class TickSource : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;

  signals:
    void tick();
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

  private:
    QTimer m_timer;
};
