// The trial of a journal beside a store copies it into a folder of its own a piece at a time: a hot journal of
// many megabytes (a large deletion killed) costs the start no more memory than a piece, and it is played back
// there, the store and its journal left as they were.

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/FileSystemCalls.h"
#include "core/JournalPlayBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

QByteArray BytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool WrittenWith(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TEST(JournalPlayBack, CopiesALargeHotJournalAPieceAtATime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("live.mdb"));
    const QString crashed = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    {
        Db db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table Spill (Id INTEGER, Body TEXT)")));
        ASSERT_TRUE(db.BeginTrans());
        for (int id = 1; id <= 2000; ++id)
            ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Spill Values (?, ?)"), {id, QString(4000, u'a')}));
        ASSERT_TRUE(db.CommitTrans());
        // A cache of a few pages: the changes reach the file before any commit, the journal synced first.
        ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA cache_size = 4")));
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(db.Execute(QStringLiteral("Update Spill Set Body = ?"), {QString(4000, u'b')}));
        // The files as a kill leaves them now.
        ASSERT_TRUE(WrittenWith(crashed, BytesOf(path)));
        ASSERT_TRUE(WrittenWith(crashed + QStringLiteral("-journal"), BytesOf(path + QStringLiteral("-journal"))));
        ASSERT_TRUE(db.Rollback());
    }
    const QByteArray store = BytesOf(crashed);
    const QByteArray journal = BytesOf(crashed + QStringLiteral("-journal"));
    ASSERT_GT(journal.size(), 8 << 20) << "a journal of over 8 MB";

    size_t largestRead = 0;
    FileSystemCalls::Table calls = FileSystemCalls::System();
    calls.read = [&largestRead, read = calls.read](int fd, void *bytes, size_t count) {
        largestRead = std::max(largestRead, count);
        return read(fd, bytes, count);
    };
    JournalPlayBack::Verdict verdict = JournalPlayBack::Verdict::NotTried;
    {
        const FileSystemCalls::Override recorded(calls);
        verdict = JournalPlayBack::Try(crashed);
    }
    EXPECT_EQ(verdict, JournalPlayBack::Verdict::Database);
    EXPECT_LE(largestRead, size_t(1) << 20) << "no read of more than 1 MiB";
    EXPECT_EQ(BytesOf(crashed), store);
    EXPECT_EQ(BytesOf(crashed + QStringLiteral("-journal")), journal);
}

} // namespace
