/*
 * Checks that Build stores at least one log of each listed type and that its interval and alarm
 * trends reload. It also checks that importing one image twice adds nothing and that an image of
 * the wrong size is refused.
 */
#include "testsupport/SeedStore.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"
#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Counts Log_Head rows by Types value. A database that cannot be opened gives an empty map, so
// every type then reads as 0.
QMap<int, int> LogsByType(const QString &database)
{
    Db db;
    QMap<int, int> types;
    if (!db.Open(database))
        return types;
    DbRecordSet rows =
        db.OpenRecordset(QStringLiteral("Select Types, Count(*) As N From Log_Head Group By Types;"));
    for (; !rows.Eof(); rows.MoveNext())
        types[int(rows.IntField(QStringLiteral("Types")))] = int(rows.IntField(QStringLiteral("N")));
    return types;
}
} // namespace

TEST(SeedStore, HoldsEveryLogKindThatReloads)
{
    QTemporaryDir dir;
    const SeedStore::Outcome out = SeedStore::Build(dir.path(), false);
    ASSERT_TRUE(out.ok) << out.why.toStdString();
    const QString database = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QMap<int, int> types = LogsByType(database);
    for (const int type : {1, 2, 3, 5, 6, 7, 9, 10, 11})
        EXPECT_GT(types.value(type), 0) << "no log of type " << type;

    // Interval trends with their trend files and events, as a page loads them.
    const QString previousDb = Globals::DatabasePath;
    const QString previousData = Globals::DataFolder;
    Globals::DatabasePath = database;
    Globals::DataFolder = dir.filePath(QStringLiteral("Data"));
    Db db;
    ASSERT_TRUE(db.Open(database));
    DbRecordSet head =
        db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 1 Order By Dcount Desc;"));
    ASSERT_FALSE(head.Eof());
    clsInterval interval;
    interval.ClearDatas();
    interval.setSeqNo(qint32(head.IntField(QStringLiteral("SeqNo"))));
    EXPECT_TRUE(interval.ReLoad());
    EXPECT_EQ(interval.DataCount(), 125);
    EXPECT_EQ(interval.EventCount(), 3);
    head = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Types = 2;"));
    clsAlarm alarm;
    alarm.setSeqNo(qint32(head.IntField(QStringLiteral("SeqNo"))));
    EXPECT_TRUE(alarm.ReLoad());
    EXPECT_EQ(alarm.DataCount(), 720);
    Globals::DatabasePath = previousDb;
    Globals::DataFolder = previousData;
}

TEST(SeedStore, ImportingTheSameImageTwiceStoresNothingNew)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("VQ3500.DAT"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        SeedStore::LargeIntervalImage({QStringLiteral("SN"), QStringLiteral("ST"), QStringLiteral("US")}));
    file.close();
    const QString store = dir.filePath(QStringLiteral("store"));
    QDir().mkpath(store);
    const SeedStore::Identity who{QStringLiteral("SN"), QStringLiteral("ST"), QStringLiteral("US")};
    // The store folder starts empty, so ImportImage creates its database first.
    const SeedStore::Outcome firstImport = SeedStore::ImportImage(store, image, who);
    ASSERT_TRUE(firstImport.ok);
    // The large image holds two interval logs, so the first import adds two records.
    EXPECT_EQ(firstImport.Said(), "2 new record(s) stored, 0 already there");
    const QMap<int, int> first = LogsByType(QDir(store).filePath(QStringLiteral("VQ3500.mdb")));
    EXPECT_EQ(first.value(1), 2);
    const SeedStore::Outcome again = SeedStore::ImportImage(store, image, who);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.Said(), "0 new record(s) stored, 2 already there");
    // The second import leaves every type's count unchanged.
    EXPECT_EQ(LogsByType(QDir(store).filePath(QStringLiteral("VQ3500.mdb"))), first);

    const QString shortImage = dir.filePath(QStringLiteral("short.DAT"));
    QFile cut(shortImage);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray(1000, '\xFF'));
    cut.close();
    // 1000 bytes fails the exact-size check before any decoding.
    EXPECT_FALSE(SeedStore::ImportImage(store, shortImage, who).ok);
}
