#pragma once

#include "link/TickSource.h"

#include <QTimer>

// A tick source for tests. advance() emits ticks at once; setRunning(true) lets it tick by itself
// once per event-loop pass, so a wait that ends by a time-out finishes without real time passing.
class ManualTickSource : public TickSource
{
    Q_OBJECT
  public:
    explicit ManualTickSource(QObject *parent = nullptr) : TickSource(parent)
    {
        m_runner.setInterval(0);
        connect(&m_runner, &QTimer::timeout, this, [this] { emitTick(); });
    }

    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setInterval(int milliseconds) override { m_interval = milliseconds; }

    // Emits n ticks, one after the other (none while stopped).
    void advance(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            emitTick();
    }
    void setRunning(bool on) { on ? m_runner.start() : m_runner.stop(); }
    // Ticks emitted so far.
    int ticks() const { return m_ticks; }

  private:
    void emitTick()
    {
        if (!m_active)
            return;
        ++m_ticks;
        emit tick();
    }

    QTimer m_runner;
    bool m_active = false;
    int m_interval = 100;
    int m_ticks = 0;
};
