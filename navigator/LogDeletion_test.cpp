#include "navigator/LogDeletion.h"

#include "core/Db.h"
#include "navigator/StoreFixture_test.h"

#include <QFile>

namespace
{

class LogDeletionTest : public StoreFixture
{
  protected:
    QString TrendFile(const QString &yymm, const QString &name)
    {
        const QString path = Globals::DataFolder + "/" + yymm + "/" + name + ".Dat";
        EXPECT_TRUE(StoreRows::WriteTrendFile(path, 3));
        return path;
    }
    // A trend log with a detail row in each of the kind's tables and its file.
    qint32 Trend(int types, const QString &month, const QString &name, const QString &serial = "A")
    {
        const qint32 seq = Log(types, serial, "S", "U", month, name);
        StoreRows::AddRow(types == 2 ? "Alarm_Data" : "Interval_Data", {{"RelNo", seq}});
        if (types != 2)
            StoreRows::AddRow("Interval_Event", {{"RelNo", seq}});
        TrendFile(month.right(2) + "/" + month.left(2), name);
        return seq;
    }
    LogDeletion::Outcome DeleteLog(int types, qint32 seq)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        return LogDeletion::DeleteLog(db, types, seq);
    }
};

TEST_F(LogDeletionTest, OneTrendTakesExactlyItsOwnFile)
{
    const qint32 x1 = Trend(1, "05/10", "X1");
    const qint32 x10 = Trend(1, "05/10", "X10");
    const QString other = TrendFile("10/05", "X1_copy");
    const LogDeletion::Outcome out = DeleteLog(1, x1);
    EXPECT_TRUE(out.stored);
    EXPECT_TRUE(out.filesLeft.isEmpty());
    EXPECT_FALSE(QFile::exists(Globals::DataFolder + "/10/05/X1.Dat"));
    EXPECT_TRUE(QFile::exists(Globals::DataFolder + "/10/05/X10.Dat"));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(StoreRows::Count("Interval_Data", x1), 0);
    EXPECT_EQ(StoreRows::Count("Interval_Event", x1), 0);
    EXPECT_EQ(StoreRows::Count("Interval_Data", x10), 1);
}

TEST_F(LogDeletionTest, OneLogOfEachKindClearsItsDetailTable)
{
    const qint32 snap = Log(11, "A", "S", "U", "05/10");
    StoreRows::AddRow("SnapShot", {{"RelNo", snap}});
    const qint32 power = Log(7, "A", "S", "U", "05/10");
    StoreRows::AddRow("Power_Event", {{"RelNo", power}});
    const qint32 bump = Log(10, "A", "S", "U", "05/10");
    StoreRows::AddRow("Bump", {{"RelNo", bump}});
    // A sensor-change log, although this program's databases have no SensorHistory table.
    const qint32 sensor = Log(8, "A", "S", "U", "05/10");
    EXPECT_TRUE(DeleteLog(11, snap).stored);
    EXPECT_TRUE(DeleteLog(7, power).stored);
    EXPECT_TRUE(DeleteLog(10, bump).stored);
    EXPECT_TRUE(DeleteLog(8, sensor).stored);
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(StoreRows::Count("SnapShot") + StoreRows::Count("Power_Event") + StoreRows::Count("Bump"), 0);
    // The kind must match: a snap shot's key does not delete a power-event header.
    const qint32 keep = Log(7, "A", "S", "U", "05/10");
    EXPECT_TRUE(DeleteLog(11, keep).stored);
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
}

TEST_F(LogDeletionTest, FolderTakesItsLogsRowsAndFilesAndNothingElse)
{
    const qint32 inside = Trend(2, "05/10", "al1");
    const qint32 snap = Log(11, "A", "S", "U", "05/10");
    StoreRows::AddRow("SnapShot", {{"RelNo", snap}});
    const qint32 otherMonth = Trend(2, "06/10", "al2");
    const qint32 otherSerial = Trend(2, "05/10", "al3", "B");
    StoreRows::AddRow("cLatestHist", {{"SerialNo", "A"}});
    LogTree tree;
    {
        Db db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(tree.Build(db, {true, false, false, false}));
        const LogDeletion::Outcome out = LogDeletion::DeleteFolder(db, tree.Condition(tree.Find("A05/10 M")));
        EXPECT_TRUE(out.stored) << out.error.toStdString();
    }
    EXPECT_EQ(StoreRows::Count("Log_Head"), 2);
    EXPECT_EQ(StoreRows::Count("Alarm_Data", inside), 0);
    EXPECT_EQ(StoreRows::Count("SnapShot", snap), 0);
    EXPECT_EQ(StoreRows::Count("Alarm_Data", otherMonth), 1);
    EXPECT_EQ(StoreRows::Count("Alarm_Data", otherSerial), 1);
    EXPECT_EQ(StoreRows::Count("cLatestHist"), 1);
    EXPECT_FALSE(QFile::exists(Globals::DataFolder + "/10/05/al1.Dat"));
    EXPECT_TRUE(QFile::exists(Globals::DataFolder + "/10/06/al2.Dat"));
    EXPECT_TRUE(QFile::exists(Globals::DataFolder + "/10/05/al3.Dat"));
    EXPECT_TRUE(QDir(Globals::DataFolder + "/10/05").exists()); // month folders stay
}

TEST_F(LogDeletionTest, AFailingStatementChangesNothing)
{
    const qint32 seq = Trend(1, "05/10", "iv1");
    const QString file = Globals::DataFolder + "/10/05/iv1.Dat";
    ASSERT_TRUE(store.Execute("Drop Table Bump"));
    LogTree tree;
    Db db;
    ASSERT_TRUE(db.Open());
    ASSERT_TRUE(tree.Build(db, {}));
    const LogDeletion::Outcome folder = LogDeletion::DeleteFolder(db, tree.Condition(tree.Find("05/10 M")));
    EXPECT_FALSE(folder.stored);
    EXPECT_FALSE(folder.error.isEmpty());
    const LogDeletion::Outcome all = LogDeletion::DeleteAll(db);
    EXPECT_FALSE(all.stored);
    db.Close();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(StoreRows::Count("Interval_Data", seq), 1);
    EXPECT_TRUE(QFile::exists(file));
}

// The trend file of a log cannot be named (its name column is gone): the log is not deleted at all.
TEST_F(LogDeletionTest, ATrendFileThatCannotBeNamedKeepsTheLog)
{
    const qint32 seq = Trend(1, "05/10", "iv1");
    ASSERT_TRUE(store.Execute("Alter Table Log_Head Rename Column Names To Titles"));
    const LogDeletion::Outcome out = DeleteLog(1, seq);
    EXPECT_FALSE(out.stored);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(StoreRows::Count("Interval_Data", seq), 1);
    EXPECT_TRUE(QFile::exists(Globals::DataFolder + "/10/05/iv1.Dat"));
}

TEST_F(LogDeletionTest, EverythingEmptiesTheLogTablesAndTheDataFolder)
{
    Trend(1, "05/10", "iv1");
    const qint32 ev = Log(5, "A", "S", "U", "05/10");
    StoreRows::AddRow("Alarm_Event", {{"RelNo", ev}});
    StoreRows::AddRow("cLatestHist", {{"SerialNo", "A"}});
    Db db;
    ASSERT_TRUE(db.Open());
    const LogDeletion::Outcome out = LogDeletion::DeleteAll(db);
    db.Close();
    EXPECT_TRUE(out.stored);
    EXPECT_TRUE(out.filesLeft.isEmpty());
    for (const char *table : {"Log_Head", "Interval_Data", "Interval_Event", "Alarm_Event"})
        EXPECT_EQ(StoreRows::Count(table), 0) << table;
    EXPECT_EQ(StoreRows::Count("cLatestHist"), 1);
    EXPECT_TRUE(QDir(Globals::DataFolder).exists());
    EXPECT_TRUE(QDir(Globals::DataFolder).isEmpty());
}

} // namespace
