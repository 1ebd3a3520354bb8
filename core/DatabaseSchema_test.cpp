#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "testsupport/CaseNames.h"
#include "testsupport/RefusedAccess.h"
#include "testsupport/SqliteWaitMeter.h"
#include "testsupport/StatementPlans.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Expected columns written out from the stored layout: "name:type" with I integer, R float, T text,
// D date, B yes/no; a "GasN" column stands for its five copies, each gas group complete in turn.
struct ExpectedTable {
    const char *name;
    QStringList lead;
    QStringList perGas;
};

const QList<ExpectedTable> &Expected()
{
    static const QList<ExpectedTable> tables = {
        {"Log_Head",
         {"SeqNo:I",      "Names:T",  "UserID:T",   "StationID:T", "SerialNo:T", "RomNum:I",   "Types:I",
          "LogNo:I",      "Dcount:I", "FolderID:T", "Dates:D",     "Last:D",     "Interval:I", "Sampling:I",
          "LunchBreak:I", "LEL_lo:I", "LEL_hi:I",   "ppm_lo:I",    "ppm_hi:I",   "vol_lo:I",   "vol_hi:I"},
         {"GasNName:T", "GasNFull:R", "GasNDesit:R", "GasNEnable:B", "GasNPoint:I", "GasNUnit:T", "GasNAvr:R",
          "GasNMax:R", "GasNMin:R", "GasNWarning:R", "GasNAlarm:R", "GasNTWA:R", "GasNSTEL:R",
          "GasNMaxDate:D", "GasNMinDate:D", "GasNRatio:R"}},
        {"Interval_Data", {"SeqNo:I", "RelNo:I", "Datetimes:D", "EvtTime:D"}, {"GasNValue:R", "GasNcnt:I"}},
        {"Interval_Event", {"SeqNo:I", "RelNo:I", "Datetimes:D", "BaseDate:D"}, {"GasNEvent:I"}},
        {"Alarm_Data", {"SeqNo:I", "RelNo:I", "Datetimes:D"}, {"GasNValue:R"}},
        {"SnapShot",
         {"SeqNo:I", "RelNo:I", "UserID:T", "StationID:T", "SerialNo:T", "WriteDates:D", "Dates:D", "SPE:I",
          "DispLimitUpper:R", "DispLimitLower:R", "Digit1:R", "Unit1:T", "Digit2:R", "Unit2:T", "ChangeAt:R",
          "Range:B", "Name1:T", "Name2:T", "Name3:T"},
         {"GasNName:T", "GasNFull:R", "GasNDesit:R", "GasNPoint:I", "GasNUnit:T", "GasNEnable:B", "GasNval:R",
          "GasNsts:I"}},
        {"Bump",
         {"SeqNo:I", "RelNo:I", "UserID:T", "StationID:T", "SerialNo:T", "WriteDates:D", "Dates:D"},
         {"GasNName:T", "GasNDesit:R", "GasNPoint:I", "GasNUnit:T", "GasNEnable:B", "GasNBefore:R",
          "GasNAfter:R", "GasNJudge:I"}},
        {"cHistory",
         {"SeqNo:I", "RelNo:I", "UserID:T", "StationID:T", "SerialNo:T", "WriteDates:D", "Dates:D"},
         {"GasNName:T", "GasNDesit:R", "GasNPoint:I", "GasNUnit:T", "GasNEnable:B", "GasNBefore:R",
          "GasNAfter:R"}},
        {"cLatestHist",
         {"SeqNo:I", "UserID:T", "StationID:T", "SerialNo:T", "WriteDates:D", "CalLimit:I"},
         {"GasNName:T", "GasNDesit:R", "GasNPoint:I", "GasNUnit:T", "GasNEnable:B", "GasNAutoCal:R",
          "GasNCalDate:D", "GasNBefore:R", "GasNAfter:R"}},
        {"Alarm_Event", {"SeqNo:I", "RelNo:I", "GasNo:I", "GasName:T", "Alarm_Type:I", "Dates:D"}, {}},
        {"Trouble_Event", {"SeqNo:I", "RelNo:I", "GasNo:I", "GasName:T", "Alarm_Type:I", "Dates:D"}, {}},
        {"Power_Event", {"SeqNo:I", "RelNo:I", "LogCnt:I", "Dates:D", "Power_Type:B"}, {}},
    };
    return tables;
}

QStringList ExpandedColumns(const ExpectedTable &t)
{
    QStringList columns = t.lead;
    for (int gas = 1; gas <= 5; ++gas) {
        for (QString c : t.perGas)
            columns << c.replace(QStringLiteral("GasN"), QStringLiteral("Gas%1").arg(gas));
    }
    return columns;
}

QString SqlType(const QString &code)
{
    return code == u"T"                     ? QStringLiteral("TEXT")
           : (code == u"R" || code == u"D") ? QStringLiteral("REAL")
                                            : QStringLiteral("INTEGER");
}

class DatabaseSchemaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(DatabaseSchemaTest, NewFileHoldsExactlyTheElevenTables)
{
    QString error;
    ASSERT_TRUE(modMain::CreateDatabaseFile(path, &error)) << error.toStdString();
    Db db;
    ASSERT_TRUE(db.Open(path));
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select name, sql From sqlite_master Where type='table' Order By name"));
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext()) {
        names << rs.TextField(QStringLiteral("name")).toLower();
        EXPECT_TRUE(rs.TextField(QStringLiteral("sql"))
                        .contains(QStringLiteral("SeqNo INTEGER CONSTRAINT SeqNoKey PRIMARY KEY")))
            << rs.TextField(QStringLiteral("name")).toStdString();
    }
    QStringList expected;
    for (const ExpectedTable &t : Expected())
        expected << QString::fromLatin1(t.name).toLower();
    expected.sort();
    names.sort();
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_FALSE(names.contains(QStringLiteral("sensorhistory")));
    // Three indexes beside the keys: the one a deletion looks names up on, and those a download looks
    // up stored logs and power events on.
    DbRecordSet indexes = db.OpenRecordset(
        QStringLiteral("Select name, sql From sqlite_master Where type='index' Order By name"));
    QStringList indexSql;
    for (; !indexes.Eof(); indexes.MoveNext())
        indexSql << indexes.TextField(QStringLiteral("name")) + QStringLiteral(": ") +
                        indexes.TextField(QStringLiteral("sql"));
    EXPECT_EQ(indexSql,
              QStringList({"Log_Head_Identity: CREATE INDEX Log_Head_Identity On Log_head (SerialNo, UserID, "
                           "StationID, Types, Dates)",
                           "Log_Head_Names: CREATE INDEX Log_Head_Names On Log_head (Names Collate NoCase)",
                           "Power_Event_Dates: CREATE INDEX Power_Event_Dates On Power_Event (RelNo, Dates)"}));
    // Nothing is left beside the file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("VQ3500.mdb")});
}

TEST_F(DatabaseSchemaTest, EveryTableHasItsColumnsInOrderWithTheirTypes)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db db;
    ASSERT_TRUE(db.Open(path));
    for (const ExpectedTable &t : Expected()) {
        SCOPED_TRACE(t.name);
        DbRecordSet rs = db.OpenRecordset(QStringLiteral("Pragma table_info(%1)").arg(QLatin1String(t.name)));
        const QStringList expected = ExpandedColumns(t);
        ASSERT_EQ(rs.RecordCount(), expected.size());
        for (int i = 0; !rs.Eof(); rs.MoveNext(), ++i) {
            const QStringList nameType = expected.at(i).split(u':');
            EXPECT_EQ(rs.TextField(QStringLiteral("name")), nameType.at(0));
            EXPECT_EQ(rs.TextField(QStringLiteral("type")), SqlType(nameType.at(1)))
                << nameType.at(0).toStdString();
            EXPECT_EQ(rs.IntField(QStringLiteral("pk")), i == 0 ? 1 : 0) << nameType.at(0).toStdString();
            EXPECT_EQ(rs.IntField(QStringLiteral("notnull")), 0);
            EXPECT_TRUE(rs.IsNull(QStringLiteral("dflt_value")));
        }
    }
}

TEST_F(DatabaseSchemaTest, SizesOfTheStoredLayout)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db db;
    ASSERT_TRUE(db.Open(path));
    const auto columns = [&](const char *table) {
        return db.OpenRecordset(QStringLiteral("Pragma table_info(%1)").arg(QLatin1String(table)))
            .RecordCount();
    };
    EXPECT_EQ(columns("Log_Head"), 21 + 5 * 16);
    DbRecordSet latest = db.OpenRecordset(QStringLiteral("Select * From cLatestHist"));
    EXPECT_FALSE(latest.HasField(QStringLiteral("RelNo")));
    EXPECT_TRUE(latest.HasField(QStringLiteral("Gas5CalDate")));
}

TEST_F(DatabaseSchemaTest, EveryTextColumnComparesWithoutRegardToCase)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.BeginTrans()); // one commit keeps the many statements quick
    for (const ExpectedTable &t : Expected()) {
        const QString table = QString::fromLatin1(t.name);
        for (const QString &column : ExpandedColumns(t)) {
            const QStringList nameType = column.split(u':');
            if (nameType.at(1) != u"T")
                continue;
            SCOPED_TRACE((table + u'.' + nameType.at(0)).toStdString());
            ASSERT_TRUE(db.Execute(QStringLiteral("Delete From %1").arg(table)));
            ASSERT_TRUE(db.Execute(
                QStringLiteral("Insert Into %1 (SeqNo, %2) Values (?, ?)").arg(table, nameType.at(0)),
                {1, QStringLiteral("Ab-12x")}));
            DbRecordSet rs = db.OpenRecordset(
                QStringLiteral("Select SeqNo From %1 Where %2 = ?").arg(table, nameType.at(0)),
                {QStringLiteral("aB-12X")});
            EXPECT_EQ(rs.RecordCount(), 1);
        }
    }
}

TEST_F(DatabaseSchemaTest, ExistingFileIsLeftUntouched)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not rebuilt");
    file.close();
    EXPECT_TRUE(modMain::CreateDatabaseFile(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not rebuilt"));
}

TEST_F(DatabaseSchemaTest, FailureLeavesNoFileBehind)
{
    QStringList statements = DatabaseSchema::CreateStatements();
    statements.insert(3, QStringLiteral("Create Table Broken (SeqNo INTEGER, SeqNo INTEGER);"));
    QString error;
    EXPECT_FALSE(DatabaseSchema::BuildDatabaseFile(path, statements, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A later start then builds the whole file.
    EXPECT_TRUE(modMain::CreateDatabaseFile(path));
    Db db;
    ASSERT_TRUE(db.Open(path));
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral("Select * From Power_Event")).IsOpen());
}

TEST_F(DatabaseSchemaTest, MissingFolderIsReportedNotWaitedFor)
{
    const QString inMissing = dir.filePath(QStringLiteral("no/such/folder/VQ3500.mdb"));
    QString error;
    EXPECT_FALSE(modMain::CreateDatabaseFile(inMissing, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(inMissing));
}

// The store's indexes beside its keys, by name.
QStringList IndexNamesOf(const QString &store)
{
    Db db;
    if (!db.Open(store))
        return {db.LastError()};
    QStringList names;
    for (DbRecordSet indexes = db.OpenRecordset(
             QStringLiteral("Select name From sqlite_master Where type='index' Order By name"));
         !indexes.Eof(); indexes.MoveNext())
        names << indexes.TextField(QStringLiteral("name"));
    return names;
}

// The indexes are each made on their own: one the store refuses (a table of its name made by another
// tool) is named with the store's reason, and the others are made all the same.
TEST_F(DatabaseSchemaTest, AnIndexTheStoreRefusesLeavesTheOthersToBeMade)
{
    ASSERT_TRUE(DatabaseSchema::BuildDatabaseFile(
        path, DatabaseSchema::CreateStatements() << QStringLiteral("Create Table Log_Head_Names (Names TEXT)")));
    QString reason;
    bool readOnly = true;
    EXPECT_FALSE(DatabaseSchema::AddIndexes(path, &reason, &readOnly));
    EXPECT_EQ(reason, "there is already a table named Log_Head_Names");
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(IndexNamesOf(path), QStringList({"Log_Head_Identity", "Power_Event_Dates"}));
}

// A reader inside a transaction, as a report tool or sqlite3 after "BEGIN; SELECT ...": reads pass it,
// a commit does not.
bool ReadStoreInsideATransaction(Db &reader, const QString &store, int busyTimeoutMs = Db::BusyTimeoutMs)
{
    return reader.Open(store, busyTimeoutMs) && reader.Execute(QStringLiteral("BEGIN;")) &&
           reader.OpenRecordset(QStringLiteral("Select Count(*) From Log_Head;")).IsOpen();
}

// A store made before the indexes a download looks up.
class StoreBeforeTheDownloadIndexes : public DatabaseSchemaTest
{
  protected:
    void SetUp() override
    {
        DatabaseSchemaTest::SetUp();
        ASSERT_TRUE(modMain::CreateDatabaseFile(path));
        Db db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.Execute(QStringLiteral("Drop Index Log_Head_Identity")));
        ASSERT_TRUE(db.Execute(QStringLiteral("Drop Index Power_Event_Dates")));
    }
    // The index statements SQLite ran while `plans` recorded.
    static QStringList IndexStatementsRun(const StatementPlans &plans)
    {
        return plans.Statements().filter(QStringLiteral("Create Index"), Qt::CaseInsensitive);
    }
};

// Held by a reader when asked, the store is given up at once: no index is built (SQLite would build it
// whole, then find the reader at its commit), the store's reason is told, and a later call with the
// reader gone makes both. SQLite's own wait, which alone would take Db's five seconds, is measured by the
// wait meter, not timed.
TEST_F(StoreBeforeTheDownloadIndexes, HeldByAReaderItIsGivenUpAtOnceAndIndexedLater)
{
    Db reader;
    ASSERT_TRUE(ReadStoreInsideATransaction(reader, path)) << reader.LastError().toStdString();
    StatementPlans plans;
    ASSERT_TRUE(plans.Active());
    QString reason;
    bool readOnly = true;
    int building = 0;
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    EXPECT_FALSE(DatabaseSchema::AddIndexes(path, &reason, &readOnly, [&] { ++building; }));
    EXPECT_EQ(meter.WaitedMs(), 0) << "waited inside SQLite for the reader";
    EXPECT_EQ(reason, "database is locked");
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(IndexStatementsRun(plans), QStringList());
    EXPECT_EQ(building, 0) << "nothing is built: nothing to tell";

    reader.Close();
    EXPECT_TRUE(DatabaseSchema::AddIndexes(path, &reason, &readOnly, [&] { ++building; }));
    EXPECT_EQ(building, 1);
    EXPECT_EQ(IndexNamesOf(path), QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
}

// A reader that comes once the store was found free (between the ask and the build) is refused at its
// first statement: the indexes are built inside the transaction that found the store free, which no
// other connection may read meanwhile, so none of them is built for a commit that fails.
TEST_F(StoreBeforeTheDownloadIndexes, AReaderComingAsTheyAreBuiltIsRefusedAndAllAreMade)
{
    Db reader;
    bool readerRead = true;
    StatementPlans plans;
    ASSERT_TRUE(plans.Active());
    QString reason;
    bool readOnly = true;
    EXPECT_TRUE(DatabaseSchema::AddIndexes(path, &reason, &readOnly, [&] {
        readerRead = ReadStoreInsideATransaction(reader, path, 0);
    })) << reason.toStdString();
    EXPECT_FALSE(readerRead);
    EXPECT_TRUE(reader.Busy());
    EXPECT_EQ(reader.LastReason(), "database is locked");
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(IndexStatementsRun(plans),
              QStringList({"Create Index If Not Exists Log_Head_Identity On Log_head (SerialNo, UserID, StationID, "
                           "Types, Dates)",
                           "Create Index If Not Exists Power_Event_Dates On Power_Event (RelNo, Dates)"}));
    EXPECT_EQ(IndexNamesOf(path), QStringList({"Log_Head_Identity", "Log_Head_Names", "Power_Event_Dates"}));
}

// A store that lacks no index is tried with a write, rolled back: the store this account may write is
// left byte for byte as it was, with no journal beside it.
TEST_F(DatabaseSchemaTest, AStoreToBeWrittenIsNotOnlyToBeReadAndStaysAsItWas)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_FALSE(DatabaseSchema::MayOnlyRead(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VQ3500.mdb")});
}

struct OnlyReadRefusal {
    const char *name;
    RefusedAccess::Kind kind;
    bool onFolder; // the refusal is of the store's folder, not of the file
};

void PrintTo(const OnlyReadRefusal &c, std::ostream *out)
{
    *out << c.name;
}

class StoreOnlyToBeReadCheck : public ::testing::TestWithParam<OnlyReadRefusal>
{
};

// A store with every index this account may only read is found so: the file of mode 0444, or its
// folder of 0555, where SQLite cannot make the journal (the system's refusals, met by root too).
TEST_P(StoreOnlyToBeReadCheck, IsFoundByTheWriteItRefuses)
{
    const OnlyReadRefusal &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    ASSERT_TRUE(DatabaseSchema::AddIndexes(path));
    RefusedAccess refusal(c.kind, c.onFolder ? dir.path() : path);
    ASSERT_TRUE(refusal.Active());
    EXPECT_TRUE(DatabaseSchema::MayOnlyRead(path));
    EXPECT_GT(refusal.Refusals(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, StoreOnlyToBeReadCheck,
                         ::testing::Values(OnlyReadRefusal{"ReadOnlyFile", RefusedAccess::Kind::ReadOnly, false},
                                           OnlyReadRefusal{"FolderNotToBeChanged", RefusedAccess::Kind::Unchanged, true}),
                         [](const ::testing::TestParamInfo<OnlyReadRefusal> &info) {
                             return std::string(info.param.name);
                         });

// A store another program holds is not waited for (measured by the wait meter), nor said to be only read.
TEST_F(DatabaseSchemaTest, AHeldStoreIsNotWaitedForNorSaidOnlyToBeRead)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db holder;
    ASSERT_TRUE(holder.Open(path));
    ASSERT_TRUE(holder.Execute(QStringLiteral("BEGIN IMMEDIATE;")));
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    EXPECT_FALSE(DatabaseSchema::MayOnlyRead(path));
    EXPECT_EQ(meter.WaitedMs(), 0) << "waited inside SQLite for the holder";
    EXPECT_TRUE(holder.Execute(QStringLiteral("ROLLBACK;")));
}

// A store another program holds whole (SQLite holds it so while it writes the file: a commit, a large
// change) is not waited for by the check at the start: it is not read, and said held; SQLite's wait is
// measured, not slept. Let go, the store is checked.
TEST_F(DatabaseSchemaTest, AStoreHeldWholeIsNotWaitedForByTheCheck)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db holder;
    ASSERT_TRUE(holder.Open(path));
    ASSERT_TRUE(holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")));
    const SqliteWaitMeter meter;
    ASSERT_TRUE(meter.Active());
    QString reason;
    bool held = false;
    EXPECT_FALSE(DatabaseSchema::CheckDatabaseFile(path, &reason, &held));
    EXPECT_EQ(meter.WaitedMs(), 0);
    EXPECT_EQ(reason, "database is locked");
    EXPECT_TRUE(held);

    ASSERT_TRUE(holder.Execute(QStringLiteral("ROLLBACK;")));
    reason.clear();
    EXPECT_TRUE(DatabaseSchema::CheckDatabaseFile(path, &reason, &held)) << reason.toStdString();
    EXPECT_FALSE(held);
}

// Whether another program would find a record lock on the file at path, asked through a descriptor of
// its own (whose locks this process's do not count as).
bool LockedAgainstOtherPrograms(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// The check reads no file's first bytes while this process has a store open: closing the descriptor it
// read them through would drop the locks of this process's connections, and another program would find
// the store free while this one writes it.
TEST_F(DatabaseSchemaTest, TheCheckLeavesTheLocksOfThisProcesssConnections)
{
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db holder;
    ASSERT_TRUE(holder.Open(path));
    ASSERT_TRUE(holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")));
    QString reason;
    EXPECT_FALSE(DatabaseSchema::CheckDatabaseFile(path, &reason));
    EXPECT_TRUE(LockedAgainstOtherPrograms(path));
    EXPECT_TRUE(holder.Execute(QStringLiteral("ROLLBACK;")));
}

// The new database file gets the mode the user's umask gives every file, like the image and the
// settings file; the umask is pinned for each case and put back.
class DatabaseFileMode : public ::testing::TestWithParam<std::pair<mode_t, mode_t>>
{
  protected:
    void SetUp() override { m_saved = ::umask(GetParam().first); }
    void TearDown() override { ::umask(m_saved); }

  private:
    mode_t m_saved = 0;
};

TEST_P(DatabaseFileMode, FollowsTheUmask)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, GetParam().second);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VQ3500.mdb")})
        << "no build file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(Umasks, DatabaseFileMode,
                         ::testing::Values(std::pair<mode_t, mode_t>{0022, 0644}, std::pair<mode_t, mode_t>{0027, 0640},
                                           std::pair<mode_t, mode_t>{0002, 0664}),
    [](const ::testing::TestParamInfo<std::pair<mode_t, mode_t>> &info) {
        return CaseNames::Of(QStringLiteral("umask %1").arg(info.param.first, 3, 8, QLatin1Char('0')));
    });

} // namespace
