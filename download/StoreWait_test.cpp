// The wait of one sequence for a store another program holds: its limit is the whole sequence's, so logs
// that each meet the store held for a while share it, on a played clock.

#include "download/StoreWait.h"

#include "core/Db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A store with one table, held by another connection until `freeAfterPauses` pauses have passed.
class StoreWaitTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile made(path); // an empty file is an empty store
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.close();
        Db db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table T (N Integer);")));
        wait.NowMs = [this] { return nowMs; };
        wait.Pause = [this](int ms) {
            nowMs += ms;
            pausesMs << ms;
            if (--pausesLeft == 0)
                holder.Close();
        };
    }
    // The next log meets the store held for `pauses` pauses.
    void HoldFor(int pauses)
    {
        ASSERT_TRUE(holder.Open(path));
        ASSERT_TRUE(holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")));
        pausesLeft = pauses;
    }
    StoreWait::Outcome StoreOne(QString *why)
    {
        return wait.Store(
            path, [](Db &db, QString *) { return db.Execute(QStringLiteral("Insert Into T Values (1);")); }, why);
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.mdb"));
    Db holder;
    StoreWait wait;
    qint64 nowMs = 1000;
    int pausesLeft = -1;
    QList<int> pausesMs;
};

// Two logs each meet the store held for 150 ms of a 250 ms limit: the first is stored after its wait, the
// second gets only what the first left (100 ms) and is not stored; the limit of each log would store both.
TEST_F(StoreWaitTest, TheLimitIsSharedByEveryLogOfTheSequence)
{
    wait.Restart(250);
    QString why;
    ASSERT_NO_FATAL_FAILURE(HoldFor(3));
    EXPECT_EQ(StoreOne(&why), StoreWait::Outcome::Stored);
    EXPECT_EQ(pausesMs, (QList<int>{50, 50, 50}));

    pausesMs.clear();
    ASSERT_NO_FATAL_FAILURE(HoldFor(3));
    EXPECT_EQ(StoreOne(&why), StoreWait::Outcome::Held);
    EXPECT_EQ(pausesMs, (QList<int>{50, 50})) << "the 100 ms the first log left";
    EXPECT_TRUE(why.endsWith(QStringLiteral("database is locked"))) << why.toStdString();
    holder.Close();

    // Spent: the next log is not tried again, whatever the store is now.
    EXPECT_EQ(StoreOne(&why), StoreWait::Outcome::Held);
    Db reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Select Count(*) As N From T;")).IntField(QStringLiteral("N"), -1), 1);

    // A new sequence has the whole limit again.
    wait.Restart(250);
    EXPECT_EQ(StoreOne(&why), StoreWait::Outcome::Stored);
}

} // namespace
