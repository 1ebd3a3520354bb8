// The meter gives the wait a read of a held store spends inside SQLite as the timeout its connection
// was opened with, and no wait for a connection opened without one.
#include "testsupport/SqliteWaitMeter.h"

#include "core/Db.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
qint64 MeteredReadOfAHeldStore(const QString &path, int busyTimeoutMs, QString *failure)
{
    Db holder;
    if (!holder.Open(path) || !holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;"))) {
        *failure = QStringLiteral("no hold: ") + holder.LastError();
        return -1;
    }
    const SqliteWaitMeter meter;
    if (!meter.Active()) {
        *failure = QStringLiteral("SQLite did not take the meter");
        return -1;
    }
    Db reader;
    if (reader.Open(path, busyTimeoutMs)) {
        *failure = QStringLiteral("the held store was read");
        return -1;
    }
    *failure = reader.LastError();
    return meter.WaitedMs();
}

TEST(SqliteWaitMeter, GivesTheTimeoutTheHeldStoresReaderWasOpenedWith)
{
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    for (const int timeoutMs : {1234, 0}) {
        SCOPED_TRACE(timeoutMs);
        QString failure;
        EXPECT_EQ(MeteredReadOfAHeldStore(db.Path(), timeoutMs, &failure), timeoutMs);
        EXPECT_EQ(failure, db.Path() + ": database is locked");
    }
}
} // namespace
