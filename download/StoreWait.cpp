#include "download/StoreWait.h"

#include "core/Db.h"
#include "core/Globals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace
{
// How often a held store is tried again; the window's events run in between.
constexpr int StoreRetryMs = 50;

enum class StoreState { Writable, Held, Failed };

// One try, without SQLite's wait: a write lock taken and given back at once.
StoreState TryStoreWrite(QString *reason)
{
    Db probe;
    if (probe.Open(Globals::DatabasePath, 0) && probe.Execute(QStringLiteral("BEGIN IMMEDIATE;"))) {
        probe.Execute(QStringLiteral("ROLLBACK;"));
        return StoreState::Writable;
    }
    *reason = probe.LastError();
    return probe.Busy() ? StoreState::Held : StoreState::Failed;
}
} // namespace

void StoreWait::Restart(int limitMs)
{
    m_leftMs = limitMs;
    m_heldReason.clear();
}

bool StoreWait::Writable(QString *reason)
{
    if (!m_heldReason.isEmpty()) {
        *reason = m_heldReason;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // ends each pass of the event loop below after at most one retry period
    wake.start(StoreRetryMs);
    QString why;
    for (;;) {
        const StoreState state = TryStoreWrite(&why);
        if (state != StoreState::Held)
            break;
        if (clock.elapsed() >= m_leftMs) {
            m_leftMs = 0;
            m_heldReason = why;
            *reason = why;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_leftMs = int(std::max<qint64>(0, m_leftMs - clock.elapsed()));
    return true;
}
