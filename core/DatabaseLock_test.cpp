#include "core/DatabaseLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray Content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(DatabaseLock, PathIsTheDatabasePathWithItsExtensionReplaced)
{
    EXPECT_EQ(DatabaseLock::PathFor("/data/VQ3500.mdb"), "/data/VQ3500.LCK");
    EXPECT_EQ(DatabaseLock::PathFor("C:/x/VQ3500.mdb"), "C:/x/VQ3500.LCK");
}

TEST(DatabaseLock, TakenWrittenAndDeletedOnRelease)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock lock;
    const DatabaseLock::Attempt a = lock.Take(path, "PC-7", "OPERATOR1");
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Taken);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(Content(path), "PC-7\r\nOPERATOR1\r\n");
    lock.Release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(lock.IsHeld());
}

TEST(DatabaseLock, RunningHolderBlocksAndKeepsItsNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    DatabaseLock first;
    ASSERT_EQ(first.Take(path, "PC-7", "OPERATOR1").outcome, DatabaseLock::Outcome::Taken);

    DatabaseLock second;
    const DatabaseLock::Attempt a = second.Take(path, "PC-9", "OTHER");
    EXPECT_EQ(a.outcome, DatabaseLock::Outcome::HeldByOther);
    EXPECT_EQ(a.holderComputer, "PC-7");
    EXPECT_EQ(a.holderUser, "OPERATOR1");
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(Content(path), "PC-7\r\nOPERATOR1\r\n");

    // Once the holder is gone the next copy gets the lock.
    first.Release();
    EXPECT_EQ(second.Take(path, "PC-9", "OTHER").outcome, DatabaseLock::Outcome::Taken);
}

TEST(DatabaseLock, FileLeftBehindByACrashDoesNotBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("VQ3500.LCK");
    {
        DatabaseLock crashed;
        ASSERT_EQ(crashed.Take(path, "PC-1", "GONE").outcome, DatabaseLock::Outcome::Taken);
    } // dropped without release: the file stays, unlocked
    ASSERT_TRUE(QFile::exists(path));

    DatabaseLock next;
    EXPECT_EQ(next.Take(path, "PC-2", "ME").outcome, DatabaseLock::Outcome::Taken);
    EXPECT_EQ(Content(path), "PC-2\r\nME\r\n");
}

TEST(DatabaseLock, UnusableLockFileGivesNoLockAndNoHolder)
{
    QTemporaryDir dir;
    {
        // Folder missing: neither lockable nor readable.
        DatabaseLock lock;
        const DatabaseLock::Attempt a = lock.Take(dir.filePath("missing/VQ3500.LCK"), "PC", "U");
        EXPECT_EQ(a.outcome, DatabaseLock::Outcome::Failed);
        EXPECT_FALSE(lock.IsHeld());
    }
    {
        // Held, but the holder's file does not name two lines.
        const QString path = dir.filePath("VQ3500.LCK");
        DatabaseLock holder;
        ASSERT_EQ(holder.Take(path, "PC", "U").outcome, DatabaseLock::Outcome::Taken);
        Put(path, "only one line\r\n");
        DatabaseLock other;
        EXPECT_EQ(other.Take(path, "PC2", "U2").outcome, DatabaseLock::Outcome::Failed);
    }
}

} // namespace
