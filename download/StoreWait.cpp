#include "download/StoreWait.h"

#include "core/Db.h"
#include "download/WindowEvents.h"

#include <QDeadlineTimer>

#include <optional>

#include <algorithm>

namespace
{
// How often a held store is tried again; the window's events run in between.
constexpr int StoreRetryMs = 50;

// One try: the transaction committed, or rolled back whole. *held: the store was held by another
// connection at the statement that failed.
bool WriteWholeLog(const QString &path, const std::function<bool(Db &, QString *)> &write, QString *why,
                   bool *held)
{
    Db db;
    if (!db.Open(path, 0) || !db.BeginTrans()) {
        *why = db.LastError();
        *held = db.Busy();
        return false;
    }
    if (!write(db, why)) {
        *held = db.Busy();
        db.Rollback();
        return false;
    }
    // A commit that fails is rolled back by the store itself.
    if (!db.CommitTrans()) {
        *why = db.LastError();
        *held = db.Busy();
        return false;
    }
    return true;
}

} // namespace

StoreWait::StoreWait()
    : NowMs([] { return QDeadlineTimer::current().deadline(); }), Pause(&RunWindowEventsFor)
{
}

void StoreWait::Restart(int limitMs)
{
    m_leftMs = limitMs;
    m_heldReason.clear();
}

StoreWait::Outcome StoreWait::Store(const QString &path, const std::function<bool(Db &, QString *)> &write,
                                    QString *why)
{
    if (!m_heldReason.isEmpty()) {
        *why = m_heldReason;
        return Outcome::Held;
    }
    std::optional<qint64> heldSince; // when the store was first found held by this log
    const auto spend = [this, &heldSince] {
        if (heldSince)
            m_leftMs = int(std::max<qint64>(0, m_leftMs - (NowMs() - *heldSince)));
    };
    for (;;) {
        if (BeforeTry)
            BeforeTry();
        bool held = false;
        if (WriteWholeLog(path, write, why, &held)) {
            spend();
            return Outcome::Stored;
        }
        if (!held) {
            spend();
            return Outcome::Failed;
        }
        if (!heldSince)
            heldSince = NowMs();
        const qint64 left = m_leftMs - (NowMs() - *heldSince);
        if (left <= 0) {
            m_leftMs = 0;
            m_heldReason = *why;
            return Outcome::Held;
        }
        Pause(int(std::min<qint64>(StoreRetryMs, left)));
    }
}
