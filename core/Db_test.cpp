#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"

#include "testsupport/EditionScope.h"
#include "testsupport/RefusedAccess.h"
#include "testsupport/StoreDamage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{

class DbTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(modMain::CreateDatabaseFile(path));
        ASSERT_TRUE(db.Open(path)) << db.LastError().toStdString();
    }

    bool InsertHead(int seqNo, const QString &userId, const QVariant &dates = Db::Null())
    {
        return db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, UserID, Dates) Values (?, ?, ?)"),
                          {seqNo, userId, dates});
    }

    QTemporaryDir dir;
    QString path;
    Db db;
};

TEST_F(DbTest, IdentityWithQuotesIsStoredAndFoundAgain)
{
    const QString identity = QStringLiteral("O'Neil \"A\"; --");
    ASSERT_TRUE(InsertHead(1, identity));
    ASSERT_TRUE(InsertHead(2, QStringLiteral("other")));
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where UserID = ?"), {identity});
    ASSERT_TRUE(rs.IsOpen());
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(rs.TextField(QStringLiteral("userid")), identity); // field names ignore case
}

TEST_F(DbTest, DatesSurviveTheRoundTripExactly)
{
    const DateValue real = DateValue::fromParts(2024, 3, 7, 9, 5, 0).value();
    const struct {
        const char *what;
        DateValue date;
    } cases[] = {
        {"NoDate", NoDate}, {"zero", DateValue(0.0)}, {"real date", real}, {"before 1899", DateValue(-1.25)}};
    int seq = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++seq;
        ASSERT_TRUE(InsertHead(seq, QStringLiteral("u"), Db::DateParam(c.date)));
        DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select Dates From Log_Head Where Dates = ?"),
                                          {Db::DateParam(c.date)});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.DateField(QStringLiteral("Dates"), DateValue(99.0)).value(), c.date.value());
    }
}

// A text left unset (a null QString) and an empty one are stored as '', never as NULL; only Null()
// leaves a column NULL.
TEST_F(DbTest, EmptyAndNullTextsAreStoredAsEmptyText)
{
    ASSERT_TRUE(InsertHead(1, QString()));
    ASSERT_TRUE(InsertHead(2, QStringLiteral("")));
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, UserID) Values (?, ?)"), {3, Db::Null()}));
    DbRecordSet rs = db.OpenRecordset(
        QStringLiteral("Select SeqNo, UserID Is Null As Missing, Length(UserID) As Len From Log_Head Order By SeqNo"));
    ASSERT_EQ(rs.RecordCount(), 3);
    const struct {
        qint64 isNull;
        qint64 length;
    } expected[] = {{0, 0}, {0, 0}, {1, -1}};
    for (const auto &e : expected) {
        SCOPED_TRACE(rs.IntField(QStringLiteral("SeqNo")));
        EXPECT_EQ(rs.IntField(QStringLiteral("Missing")), e.isNull);
        EXPECT_EQ(rs.IntField(QStringLiteral("Len"), -1), e.length);
        rs.MoveNext();
    }
    // A null text also finds the empty texts when it is a condition.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where UserID = ?"), {QString()})
                  .RecordCount(),
              2);
}

TEST_F(DbTest, NullAndYesNoValues)
{
    ASSERT_TRUE(db.Execute(
        QStringLiteral("Insert Into Power_Event (SeqNo, RelNo, Dates, Power_Type) Values (?, ?, ?, ?)"),
        {1, Db::Null(), Db::Null(), Db::YesNo(true)}));
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select * From Power_Event"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_TRUE(rs.IsNull(QStringLiteral("RelNo")));
    EXPECT_EQ(rs.IntField(QStringLiteral("RelNo"), -7), -7);
    EXPECT_EQ(rs.DateField(QStringLiteral("Dates"), NoDate), NoDate);
    EXPECT_EQ(rs.Field(QStringLiteral("Power_Type")).toInt(), 1);
    EXPECT_TRUE(rs.YesNoField(QStringLiteral("Power_Type")));
    // An unknown column reads as null rather than as some other column.
    EXPECT_FALSE(rs.HasField(QStringLiteral("NoSuchColumn")));
    EXPECT_TRUE(rs.IsNull(QStringLiteral("NoSuchColumn")));
}

TEST_F(DbTest, RecordSetMovesAndCounts)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(InsertHead(i, QStringLiteral("u%1").arg(i)));
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Order By SeqNo"));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Eof());
    rs.MoveLast();
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 3);
    rs.MoveFirst();
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 1);
    QList<qint64> seen;
    for (; !rs.Eof(); rs.MoveNext())
        seen << rs.IntField(QStringLiteral("SeqNo"));
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3}));
    EXPECT_TRUE(rs.Field(QStringLiteral("SeqNo")).isNull()); // past the end
    rs.MovePrevious();
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 3);

    DbRecordSet none = db.OpenRecordset(QStringLiteral("Select * From Log_Head Where SeqNo = ?"), {99});
    EXPECT_TRUE(none.IsOpen());
    EXPECT_EQ(none.RecordCount(), 0);
    EXPECT_TRUE(none.Eof());
    EXPECT_TRUE(none.Bof());
}

TEST_F(DbTest, RecordSetOutlivesTheConnection)
{
    ASSERT_TRUE(InsertHead(5, QStringLiteral("kept")));
    DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select * From Log_Head"));
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(rs.TextField(QStringLiteral("UserID")), QStringLiteral("kept"));
}

TEST_F(DbTest, NextSeqNoIsHighestPlusOne)
{
    EXPECT_EQ(db.NextSeqNo(QStringLiteral("Log_Head")), 1);
    ASSERT_TRUE(InsertHead(40000, QStringLiteral("u")));
    ASSERT_TRUE(InsertHead(7, QStringLiteral("u")));
    EXPECT_EQ(db.NextSeqNo(QStringLiteral("log_head")), 40001);
    EXPECT_EQ(db.NextSeqNo(QStringLiteral("Log_Head; Drop Table Bump")), 0);
    EXPECT_FALSE(db.LastError().isEmpty());
    EXPECT_TRUE(db.OpenRecordset(QStringLiteral("Select * From Bump")).IsOpen());
}

TEST_F(DbTest, TransactionsAreAllOrNothing)
{
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(InsertHead(1, QStringLiteral("rolled back")));
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Select * From Log_Head")).RecordCount(), 0);

    ASSERT_TRUE(db.BeginTrans());
    EXPECT_FALSE(db.BeginTrans()); // no nesting
    ASSERT_TRUE(InsertHead(2, QStringLiteral("committed")));
    ASSERT_TRUE(db.CommitTrans());
    EXPECT_FALSE(db.CommitTrans());

    // Closing with a transaction open loses its work, not what was committed.
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(InsertHead(3, QStringLiteral("unfinished")));
    db.Close();
    Db again;
    ASSERT_TRUE(again.Open(path));
    DbRecordSet rs = again.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 2);
}

// A part undone alone leaves the parts before and after it in the one transaction; nothing is seen by
// another connection before the commit.
TEST_F(DbTest, ASavepointUndoesItsPartAloneInsideTheTransaction)
{
    EXPECT_FALSE(db.Savepoint()) << "only inside a transaction";
    ASSERT_TRUE(db.BeginTrans());
    ASSERT_TRUE(db.Savepoint());
    ASSERT_TRUE(InsertHead(1, QStringLiteral("kept")));
    ASSERT_TRUE(db.ReleaseSavepoint());
    ASSERT_TRUE(db.Savepoint());
    ASSERT_TRUE(InsertHead(2, QStringLiteral("undone")));
    ASSERT_TRUE(InsertHead(3, QStringLiteral("undone too")));
    ASSERT_TRUE(db.RollbackToSavepoint());
    ASSERT_TRUE(db.Savepoint());
    ASSERT_TRUE(InsertHead(4, QStringLiteral("kept after")));
    ASSERT_TRUE(db.ReleaseSavepoint());
    EXPECT_TRUE(db.InTransaction());
    Db other;
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("Select * From Log_Head")).RecordCount(), 0);
    ASSERT_TRUE(db.CommitTrans());

    DbRecordSet rs = other.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Order By SeqNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.IntField(QStringLiteral("SeqNo")), 4);
}

TEST_F(DbTest, FailuresAreReportedNotThrown)
{
    EXPECT_FALSE(db.Execute(QStringLiteral("Insert Into NoTable Values (1)")));
    EXPECT_FALSE(db.LastError().isEmpty());
    ASSERT_TRUE(InsertHead(1, QStringLiteral("u")));
    EXPECT_FALSE(InsertHead(1, QStringLiteral("duplicate key")));
    DbRecordSet bad = db.OpenRecordset(QStringLiteral("Select * From SensorHistory"));
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_FALSE(bad.Error().isEmpty());
    EXPECT_TRUE(bad.Eof());
}

TEST(DbOpen, MissingOrForeignFileIsNotOpened)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mdb"));
    Db db;
    EXPECT_FALSE(db.Open(missing));
    EXPECT_FALSE(QFile::exists(missing)); // never created by opening
    const QString foreign = dir.filePath(QStringLiteral("foreign.mdb"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_FALSE(db.Open(foreign));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.LastError().isEmpty());
}

TEST(DbOpen, EachOpenerHasItsOwnConnectionRemovedOnClose)
{
    QTemporaryDir dir;
    Globals::DatabasePath = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(Globals::DatabasePath));
    const int before = QSqlDatabase::connectionNames().size();
    {
        Db writer;
        Db reader;
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(reader.Open());
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + 2);
        ASSERT_TRUE(writer.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {1}));
        EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Select * From Bump")).RecordCount(), 1);
        reader.Close();
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + 1);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
    Globals::DatabasePath.clear();
}

} // namespace

TEST_F(DbTest, EveryCommitAlsoSyncsTheJournalsRemoval)
{
    // 3 is EXTRA: the folder is synced after the rollback journal is deleted.
    DbRecordSet level = db.OpenRecordset(QStringLiteral("PRAGMA synchronous;"));
    ASSERT_TRUE(level.IsOpen()) << level.Error().toStdString();
    EXPECT_EQ(level.Field(0).toInt(), 3);
}

TEST_F(DbTest, HasTableFindsTablesWhateverTheirCase)
{
    EXPECT_TRUE(db.HasTable(QStringLiteral("Alarm_Event")));
    EXPECT_TRUE(db.HasTable(QStringLiteral("log_head")));
    EXPECT_FALSE(db.HasTable(QStringLiteral("SensorHistory"))) << "the program never creates it";
    EXPECT_FALSE(db.HasTable(QStringLiteral("Log_Head' Or '1'='1"))) << "the name is a value, never SQL";
    ASSERT_TRUE(db.Execute(QStringLiteral("Create Table SensorHistory (RelNo INTEGER);")));
    EXPECT_TRUE(db.HasTable(QStringLiteral("SensorHistory")));
}

namespace
{

// A store that fails, and what the user reads: the file and the store's own reason in the edition's
// words, never the driver's tail ("Unable to fetch row", "Error opening database").
struct StoreFailureCase {
    const char *name;
    // Spoils the store at path (holder: a second connection another program would hold it with) and
    // runs the step that fails on db; the step's result.
    std::function<bool(const QString &path, Db &db, Db &holder)> failingStep;
    const char *english;
    const char *japanese;
    bool busy;
    bool readOnly = false;
};

void PrintTo(const StoreFailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoreFailure : public ::testing::TestWithParam<StoreFailureCase>
{
};

bool StoreFileMade(const QString &path)
{
    return modMain::CreateDatabaseFile(path);
}

TEST_P(StoreFailure, NamesTheFileAndTheStoresOwnReasonInBothEditions)
{
    const StoreFailureCase &c = GetParam();
    const struct {
        QLocale locale;
        const char *reason;
    } editions[] = {{QLocale(QLocale::English, QLocale::UnitedStates), c.english},
                    {QLocale(QLocale::Japanese, QLocale::Japan), c.japanese}};
    for (const auto &edition : editions) {
        SCOPED_TRACE(edition.locale.name().toStdString());
        const EditionScope scope(edition.locale);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
        Db db;
        Db holder;
        EXPECT_FALSE(c.failingStep(path, db, holder));
        EXPECT_EQ(db.LastError(), path + QStringLiteral(": ") + QString::fromUtf8(edition.reason));
        EXPECT_EQ(db.LastReason(), QString::fromUtf8(edition.reason));
        EXPECT_EQ(db.Busy(), c.busy);
        EXPECT_EQ(db.ReadOnly(), c.readOnly);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFailure,
    ::testing::Values(
        StoreFailureCase{"Folder",
                         [](const QString &path, Db &db, Db &) { return QDir().mkpath(path) && db.Open(path); },
                         "it is a folder", "フォルダーです", false},
        StoreFailureCase{"Missing", [](const QString &path, Db &db, Db &) { return db.Open(path); },
                         "the file does not exist", "ファイルがありません", false},
        StoreFailureCase{"NotADatabase",
                         [](const QString &path, Db &db, Db &) {
                             QFile file(path);
                             if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
                                 return true;
                             file.close();
                             return db.Open(path);
                         },
                         "file is not a database", "データベースのファイルではありません", false},
        // Another program holds the store in a write transaction: a write waits no longer than asked.
        StoreFailureCase{"HeldForWriting",
                         [](const QString &path, Db &db, Db &holder) {
                             if (!StoreFileMade(path) || !db.Open(path, 0) || !holder.Open(path) ||
                                 !holder.Execute(QStringLiteral("BEGIN IMMEDIATE;")))
                                 return true;
                             return db.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {1});
                         },
                         "database is locked", "データベースがロックされています", true},
        // Held whole (a backup tool): not even the open's read gets through.
        StoreFailureCase{"HeldWhole",
                         [](const QString &path, Db &db, Db &holder) {
                             if (!StoreFileMade(path) || !holder.Open(path) ||
                                 !holder.Execute(QStringLiteral("BEGIN EXCLUSIVE;")))
                                 return true;
                             return db.Open(path, 0);
                         },
                         "database is locked", "データベースがロックされています", true},
        // A file the user may not write. File modes do not stop root, so there the connection is
        // made read-only by SQLite itself, which fails the write the same way.
        StoreFailureCase{"ReadOnlyFile",
                         [](const QString &path, Db &db, Db &) {
                             if (!StoreFileMade(path))
                                 return true;
                             if (geteuid() != 0) {
                                 if (!QFile::setPermissions(path, QFileDevice::ReadOwner) || !db.Open(path))
                                     return true;
                             } else if (!db.Open(path) || !db.Execute(QStringLiteral("PRAGMA query_only = 1;"))) {
                                 return true;
                             }
                             return db.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {1});
                         },
                         "attempt to write a readonly database", "読み取り専用のデータベースには書き込めません",
                         false, true},
        // A file this account may read but not write, as the system refuses it (whatever the account):
        // SQLite opens it for reading only, and the write fails as above.
        StoreFailureCase{"ReadOnlyForThisAccount",
                         [](const QString &path, Db &db, Db &) {
                             if (!StoreFileMade(path))
                                 return true;
                             RefusedAccess refused(RefusedAccess::Kind::ReadOnly, path);
                             if (!refused.Active() || !db.Open(path))
                                 return true;
                             return db.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {1}) ||
                                    refused.Refusals() == 0;
                         },
                         "attempt to write a readonly database", "読み取り専用のデータベースには書き込めません",
                         false, true},
        // Refusals of the system give the system's reason (in the language the system speaks to the
        // process: the tests pin US English), not SQLite's "unable to open database file" nor a file
        // taken for missing. Another account's file of mode 000:
        StoreFailureCase{"Unreadable",
                         [](const QString &path, Db &db, Db &) {
                             if (!StoreFileMade(path))
                                 return true;
                             RefusedAccess refused(RefusedAccess::Kind::Unreadable, path);
                             return !refused.Active() || db.Open(path) || refused.Refusals() == 0;
                         },
                         "Permission denied", "Permission denied", false},
        // A store in a folder this account may not enter (another account's 0700, or 0744).
        StoreFailureCase{"InAFolderNotEntered",
                         [](const QString &path, Db &db, Db &) {
                             if (!StoreFileMade(path))
                                 return true;
                             RefusedAccess refused(RefusedAccess::Kind::NotEntered, QFileInfo(path).path());
                             return !refused.Active() || db.Open(path) || refused.Refusals() == 0;
                         },
                         "Permission denied", "Permission denied", false}),
    [](const ::testing::TestParamInfo<StoreFailureCase> &info) { return std::string(info.param.name); });

// A statement on a store that did not open tells the open's reason, not "database not open".
TEST(StoreFailureKept, AStatementAfterAFailedOpenTellsTheOpensReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(QDir().mkpath(path));
    Db db;
    EXPECT_FALSE(db.Open(path));
    EXPECT_FALSE(db.BeginTrans());
    EXPECT_FALSE(db.OpenRecordset(QStringLiteral("Select * From Bump")).IsOpen());
    EXPECT_EQ(db.LastError(), path + QStringLiteral(": it is a folder"));
}

// A commit another connection's read holds up fails as busy, with the store's own reason, and leaves
// no transaction behind.
TEST(StoreFailureKept, ACommitHeldUpByAReaderReadsAsLocked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    Db writer;
    Db reader;
    ASSERT_TRUE(writer.Open(path, 0));
    ASSERT_TRUE(reader.Open(path));
    ASSERT_TRUE(reader.Execute(QStringLiteral("BEGIN;")));
    ASSERT_TRUE(reader.OpenRecordset(QStringLiteral("Select * From Bump")).IsOpen()); // a shared lock held
    ASSERT_TRUE(writer.BeginTrans());
    ASSERT_TRUE(writer.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {1}));
    EXPECT_FALSE(writer.CommitTrans());
    EXPECT_EQ(writer.LastError(), path + QStringLiteral(": database is locked"));
    EXPECT_TRUE(writer.Busy());
    EXPECT_FALSE(writer.InTransaction());
    ASSERT_TRUE(reader.Execute(QStringLiteral("COMMIT;")));
    EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Select * From Bump")).RecordCount(), 0) << "rolled back";
}

// A file that holds no database is not handed to SQLite: a journal or write-ahead log beside it keeps its
// bytes, no shared-memory file is made beside it, and the open names the file with the store's reason.
struct BesideCase {
    const char *name;
    QByteArray bytes; // the store file's
    const char *suffix;
};

void PrintTo(const BesideCase &c, std::ostream *out)
{
    *out << c.name;
}

// Whether another store of this process is open meanwhile: a store file this process has open already is
// not read again, and no other is spared the look for it.
enum class OtherStore { None, Open };

void PrintTo(OtherStore other, std::ostream *out)
{
    *out << (other == OtherStore::Open ? "another store open" : "no other store open");
}

class NoDatabaseOpened : public ::testing::TestWithParam<std::tuple<BesideCase, OtherStore>>
{
};

QByteArray FileBytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool FileWrittenWith(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

TEST_P(NoDatabaseOpened, LeavesTheFileBesideItAsItIs)
{
    const BesideCase &c = std::get<0>(GetParam());
    const QByteArray beside("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7\x00\x00\x00\x01 another store's last changes",
                            41);
    QTemporaryDir dir;
    QTemporaryDir otherDir;
    Db other;
    if (std::get<1>(GetParam()) == OtherStore::Open) {
        const QString otherPath = otherDir.filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(modMain::CreateDatabaseFile(otherPath));
        ASSERT_TRUE(other.Open(otherPath)) << other.LastError().toStdString();
    }
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(FileWrittenWith(path, c.bytes));
    ASSERT_TRUE(FileWrittenWith(path + QLatin1String(c.suffix), beside));
    Db db;
    EXPECT_FALSE(db.Open(path));
    EXPECT_EQ(db.LastError(), path + QStringLiteral(": file is not a database"));
    EXPECT_EQ(FileBytesOf(path + QLatin1String(c.suffix)), beside);
    EXPECT_EQ(FileBytesOf(path), c.bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"VQ3500.mdb", "VQ3500.mdb" + QLatin1String(c.suffix)}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoDatabaseOpened,
    ::testing::Combine(
        ::testing::Values(BesideCase{"TextAndAJournal", QByteArray("a note saved over the store\n"), "-journal"},
                          BesideCase{"TextAndAWriteAheadLog", QByteArray("a note saved over the store\n"), "-wal"},
                          // A first page cut short: SQLite's header without its closing zero.
                          BesideCase{"HeaderCutShortAndAJournal", QByteArray("SQLite format 3"), "-journal"},
                          BesideCase{"APageOfZerosAndAWriteAheadLog", QByteArray(4096, '\0'), "-wal"},
                          // SQLite's name whole, and nothing or junk after it: a copy stopped partway, a full disk.
                          BesideCase{"TheHeaderAloneAndAJournal", QByteArray("SQLite format 3\0", 16), "-journal"},
                          BesideCase{"TheHeaderAloneAndAWriteAheadLog", QByteArray("SQLite format 3\0", 16), "-wal"},
                          BesideCase{"TheHeaderAndJunkAndAJournal",
                                     QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'), "-journal"},
                          BesideCase{"TheHeaderAndJunkAndAWriteAheadLog",
                                     QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'), "-wal"}),
        ::testing::Values(OtherStore::None, OtherStore::Open)),
    [](const ::testing::TestParamInfo<std::tuple<BesideCase, OtherStore>> &info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == OtherStore::Open ? "WithAnotherStoreOpen" : "");
    });

// A store whose last transaction a crash cut short, with its journal beside it, is rolled back by SQLite at
// the next opening as ever: the file begins as a database, so the journal is its own to play back.
TEST(DbOpen, AStoreCutShortByACrashIsRolledBackFromItsJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString crashed = dir.filePath(QStringLiteral("crashed.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    QByteArray committed;
    {
        Db db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table Spill (Id INTEGER, Body TEXT)")));
        ASSERT_TRUE(db.BeginTrans());
        for (int id = 1; id <= 200; ++id)
            ASSERT_TRUE(
                db.Execute(QStringLiteral("Insert Into Spill Values (?, ?)"), {id, QString(1000, u'a')}));
        ASSERT_TRUE(db.CommitTrans());
        committed = FileBytesOf(path);
        // A cache of a few pages: the changes reach the file before any commit, the journal synced first,
        // as a large transaction's do.
        ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA cache_size = 4")));
        ASSERT_TRUE(db.BeginTrans());
        ASSERT_TRUE(db.Execute(QStringLiteral("Update Spill Set Body = ?"), {QString(1000, u'b')}));
        // The files as a power loss leaves them now.
        ASSERT_TRUE(FileWrittenWith(crashed, FileBytesOf(path)));
        ASSERT_TRUE(FileWrittenWith(crashed + QStringLiteral("-journal"),
                                    FileBytesOf(path + QStringLiteral("-journal"))));
        ASSERT_TRUE(db.Rollback());
    }
    ASSERT_NE(FileBytesOf(crashed), committed) << "the changes did not reach the file before the commit";

    Db db;
    ASSERT_TRUE(db.Open(crashed)) << db.LastError().toStdString();
    const DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select Count(*) As N From Spill Where Body = ?"), {QString(1000, u'a')});
    ASSERT_TRUE(rows.IsOpen()) << db.LastError().toStdString();
    EXPECT_EQ(rows.IntField(QStringLiteral("N")), 200);
    db.Close();
    EXPECT_FALSE(QFile::exists(crashed + QStringLiteral("-journal")));
    EXPECT_EQ(FileBytesOf(crashed), committed);
}

// Whether a store with a journal beside it is a database is what SQLite finds once it has played the journal
// back, not what its header says alone: a store whose header a crash tore is opened, its journal restoring it;
// and a store whose header reads well is not, when its journal would write a page 1 SQLite refuses over it
// (then both keep their bytes).
TEST(DbOpen, AStoreWhoseHeaderACrashToreIsOpenedWithItsJournalPlayedBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    ASSERT_TRUE(StoreDamage::LeaveCrashed(path, StoreDamage::Crash::HotJournalPageOneTorn));
    ASSERT_EQ(FileBytesOf(path).left(16), QByteArray(16, '\0')) << "the header torn";

    Db db;
    ASSERT_TRUE(db.Open(path)) << db.LastError().toStdString();
    EXPECT_TRUE(db.HasTable(QStringLiteral("Log_Head")));
    EXPECT_FALSE(db.HasTable(QStringLiteral("CrashFill"))) << "the unfinished transaction rolled back";
    db.Close();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(FileBytesOf(path).left(16), QByteArray("SQLite format 3\0", 16));
}

TEST(DbOpen, AStoreWhoseJournalWouldUnmakeItIsLeftWithItsJournal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    ASSERT_TRUE(StoreDamage::LeaveCrashedWithAJournalThatUnmakesIt(path));
    const QByteArray store = FileBytesOf(path);
    const QByteArray journal = FileBytesOf(path + QStringLiteral("-journal"));
    ASSERT_EQ(store.left(16), QByteArray("SQLite format 3\0", 16)) << "the file alone reads as a store";

    Db db;
    EXPECT_FALSE(db.Open(path));
    EXPECT_EQ(db.LastError(), path + QStringLiteral(": file is not a database"));
    EXPECT_TRUE(db.NoDatabase());
    EXPECT_EQ(FileBytesOf(path), store);
    EXPECT_EQ(FileBytesOf(path + QStringLiteral("-journal")), journal);
}

// A store in write-ahead-log mode, its last commits still in the log beside it (the program killed before
// a checkpoint), is read with them: its first page is a database's, so the log is its own.
TEST(DbOpen, AStoreWithItsWriteAheadLogIsReadWithTheLogsCommits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString killed = dir.filePath(QStringLiteral("killed.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    {
        Db db;
        ASSERT_TRUE(db.Open(path));
        ASSERT_TRUE(db.OpenRecordset(QStringLiteral("PRAGMA journal_mode = WAL")).IsOpen());
        ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        for (int seqNo = 1; seqNo <= 3; ++seqNo)
            ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Bump (SeqNo) Values (?)"), {seqNo}));
        // The files as a kill leaves them now; the closing connection would write the log into the store.
        ASSERT_TRUE(FileWrittenWith(killed, FileBytesOf(path)));
        ASSERT_TRUE(FileWrittenWith(killed + QStringLiteral("-wal"), FileBytesOf(path + QStringLiteral("-wal"))));
    }
    ASSERT_NE(FileBytesOf(killed + QStringLiteral("-wal")).size(), 0);

    Db db;
    ASSERT_TRUE(db.Open(killed)) << db.LastError().toStdString();
    const DbRecordSet rows = db.OpenRecordset(QStringLiteral("Select Count(*) As N From Bump"));
    ASSERT_TRUE(rows.IsOpen()) << db.LastError().toStdString();
    EXPECT_EQ(rows.IntField(QStringLiteral("N")), 3);
}

// Whether another open file description of the file is kept from a write lock on it: any record lock of
// this process's store connections shows so.
bool WriteLockRefused(int probe)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(probe, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// A second opening of a store a connection of this process has open, by its path or a link to it, keeps
// that connection's locks: closing a descriptor of the file would drop them, and another program could then
// write the store under its transaction.
TEST(DbOpen, ASecondOpeningKeepsTheLocksOfTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VQ3500.mdb"));
    const QString link = dir.filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(modMain::CreateDatabaseFile(path));
    ASSERT_TRUE(QFile::link(path, link));
    // Open until the writer is done: its own close would drop the locks as well.
    const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    Db writer;
    ASSERT_TRUE(writer.Open(path, 0));
    ASSERT_TRUE(writer.Execute(QStringLiteral("BEGIN IMMEDIATE;")));
    ASSERT_TRUE(WriteLockRefused(probe));
    for (const QString &second : {path, link}) {
        SCOPED_TRACE(second.toStdString());
        Db reader;
        EXPECT_TRUE(reader.Open(second, 0)) << reader.LastError().toStdString();
        EXPECT_TRUE(WriteLockRefused(probe)) << "the writer's lock was dropped";
    }
    EXPECT_TRUE(writer.Execute(QStringLiteral("COMMIT;")));
    writer.Close();
    ::close(probe);
}

} // namespace
