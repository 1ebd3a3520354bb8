#include "navigator/LogDeletion.h"

#include "core/Db.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/RecordingFileCalls.h"

#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <functional>

#include <unistd.h>

namespace
{

// Lines of a list, for readable failures.
std::string DeletionLines(const QStringList &lines)
{
    return lines.join("\n").toStdString();
}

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
    LogDeletion::Outcome DeleteAll()
    {
        Db db;
        EXPECT_TRUE(db.Open());
        return LogDeletion::DeleteAll(db);
    }
    // The logs of the month folder of the tree without grouping ("05/10 M").
    LogDeletion::Outcome DeleteMonth(const QString &month)
    {
        Db db;
        EXPECT_TRUE(db.Open());
        LogTree tree;
        EXPECT_TRUE(tree.Build(db, {}));
        return LogDeletion::DeleteFolder(db, tree.Condition(tree.Find(month + " M")));
    }
    // The trend files under the data folder, by their path in it.
    static QStringList TrendFilesOnDisk()
    {
        QStringList files;
        QDirIterator it(Globals::DataFolder, {"*.Dat"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Globals::DataFolder).relativeFilePath(it.next());
        files.sort();
        return files;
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

// Two stored logs whose names differ in letter case name one trend file, as the store compares names:
// the file stays while either is stored and goes with the last of them, in whichever spelling it lies
// on the disk and whichever deletion takes the last log.
enum class LastDeletion { Everything, TheLog, TheFolder };
struct TwinCase {
    const char *name;
    QStringList onDisk; // in Data/10/05
    LastDeletion last;
};

void PrintTo(const TwinCase &c, std::ostream *os)
{
    *os << c.name;
}

class TwinRows : public LogDeletionTest, public ::testing::WithParamInterface<TwinCase>
{
};

TEST_P(TwinRows, TheFileStaysWithTheFirstAndGoesWithTheLast)
{
    const TwinCase &c = GetParam();
    const qint32 first = Log(1, "A", "S", "U", "05/10", "iv05010000_SN1");
    const qint32 second = Log(1, "B", "S", "U", "05/10", "IV05010000_SN1");
    for (const QString &name : c.onDisk)
        TrendFile("10/05", name);
    const QString other = TrendFile("10/05", "iv05020000_SN1");

    const LogDeletion::Outcome firstOut = DeleteLog(1, first);
    EXPECT_TRUE(firstOut.stored);
    EXPECT_EQ(firstOut.filesRemoved, QStringList());
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(firstOut.filesLeft)), "");
    QStringList all{"10/05/iv05020000_SN1.Dat"};
    for (const QString &name : c.onDisk)
        all << "10/05/" + name + ".Dat";
    all.sort();
    EXPECT_EQ(TrendFilesOnDisk().join(", ").toStdString(), all.join(", ").toStdString());

    LogDeletion::Outcome lastOut;
    switch (c.last) {
    case LastDeletion::Everything:
        QFile::remove(other);
        lastOut = DeleteAll();
        break;
    case LastDeletion::TheLog:
        lastOut = DeleteLog(1, second);
        break;
    case LastDeletion::TheFolder:
        lastOut = DeleteMonth("05/10");
        break;
    }
    EXPECT_TRUE(lastOut.stored) << lastOut.error.toStdString();
    EXPECT_EQ(lastOut.filesRemoved.size(), c.onDisk.size());
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(lastOut.filesLeft)), "");
    EXPECT_EQ(TrendFilesOnDisk().join(", ").toStdString(),
              c.last == LastDeletion::Everything ? "" : "10/05/iv05020000_SN1.Dat");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, TwinRows,
    ::testing::Values(TwinCase{"FileInTheFirstSpelling_ThenEverything", {"iv05010000_SN1"}, LastDeletion::Everything},
                      TwinCase{"FileInTheFirstSpelling_ThenTheLog", {"iv05010000_SN1"}, LastDeletion::TheLog},
                      TwinCase{"FileInTheSecondSpelling_ThenTheLog", {"IV05010000_SN1"}, LastDeletion::TheLog},
                      TwinCase{"BothSpellings_ThenTheFolder", {"iv05010000_SN1", "IV05010000_SN1"},
                               LastDeletion::TheFolder},
                      TwinCase{"BothSpellings_ThenEverything", {"iv05010000_SN1", "IV05010000_SN1"},
                               LastDeletion::Everything}),
    [](const ::testing::TestParamInfo<TwinCase> &info) { return std::string(info.param.name); });

// A remaining log names the deleted log's file in a form the store itself cannot look up by the file's
// name: the file stays all the same.
struct NamedAlikeCase {
    const char *name;
    QVariant remainingNames; // Names of the log that stays (FolderID NULL when the names are NULL)
    QString deletedNames;    // of the log deleted, in 05/10
    QString file;            // the one trend file both name, in Data/
};

void PrintTo(const NamedAlikeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NamedAlike : public LogDeletionTest, public ::testing::WithParamInterface<NamedAlikeCase>
{
};

TEST_P(NamedAlike, TheFileOfARemainingLogStays)
{
    const NamedAlikeCase &c = GetParam();
    const bool nullRow = c.remainingNames.isNull();
    ASSERT_GT(StoreRows::AddLog({{"Types", 2},
                                 {"FolderID", nullRow ? QVariant() : QVariant("05/10")},
                                 {"Names", c.remainingNames}}),
              0);
    const qint32 deleted = Log(1, "A", "S", "U", nullRow ? "00/00" : "05/10", c.deletedNames);
    const QString file = Globals::DataFolder + "/" + c.file;
    ASSERT_TRUE(StoreRows::WriteTrendFile(file, 3));
    const LogDeletion::Outcome out = DeleteLog(1, deleted);
    EXPECT_TRUE(out.stored) << out.error.toStdString();
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamedAlike,
    ::testing::Values(
        NamedAlikeCase{"OtherLetterCase", "AL05010000_SN1", "al05010000_sn1", "10/05/al05010000_sn1.Dat"},
        NamedAlikeCase{"AStarMadeSafe", "al05010000_SN*1", "al05010000_SN_1", "10/05/al05010000_SN_1.Dat"},
        NamedAlikeCase{"ASlashMadeSafe", "al05010000/SN1", "AL05010000_SN1", "10/05/AL05010000_SN1.Dat"},
        NamedAlikeCase{"ALeadingDotMadeSafe", ".al05010000_SN1", "_AL05010000_SN1", "10/05/_AL05010000_SN1.Dat"},
        NamedAlikeCase{"NamesStoredAsBytes", QByteArray("al05010000_SN1"), "AL05010000_SN1", "10/05/AL05010000_SN1.Dat"},
        NamedAlikeCase{"NullNamesAndFolder", QVariant(), "name none", "00/00/name none.Dat"}),
    [](const ::testing::TestParamInfo<NamedAlikeCase> &info) { return std::string(info.param.name); });

// A store made elsewhere whose Names compares with letter case: the remaining log's name in other
// letters still keeps the file.
TEST_F(LogDeletionTest, AStoreWhoseNamesCompareWithCaseKeepsTheFileOfARemainingLog)
{
    {
        Db db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Execute(QStringLiteral("Alter Table Log_Head Rename To Log_Head_Made_Here")));
        ASSERT_TRUE(db.Execute(QStringLiteral("Create Table Log_Head As Select * From Log_Head_Made_Here")));
        ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table Log_Head_Made_Here")));
    }
    const qint32 remaining = Log(2, "A", "S", "U", "05/10", "AL05010000_SN1");
    const qint32 deleted = Log(1, "A", "S", "U", "05/10", "al05010000_sn1");
    ASSERT_NE(remaining, deleted);
    {
        Db db;
        ASSERT_TRUE(db.Open());
        DbRecordSet alike = db.OpenRecordset(QStringLiteral("Select SeqNo From Log_Head Where Names = ?"),
                                             {QStringLiteral("AL05010000_SN1")});
        ASSERT_TRUE(alike.IsOpen());
        ASSERT_EQ(alike.RecordCount(), 1); // the column compares with case
    }
    const QString file = TrendFile("10/05", "al05010000_sn1");
    const LogDeletion::Outcome out = DeleteLog(1, deleted);
    EXPECT_TRUE(out.stored) << out.error.toStdString();
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
}

// A store written by another tool: the remaining log's Names holds bytes the store hands back as other
// characters (text that is no valid UTF-8), or a number in a column that keeps numbers as they are
// given, or the column is declared with numeric affinity. The deleted log's name, as this program
// stores it, reads the same: the file both name stays.
struct ElsewhereCase {
    const char *name;
    const char *namesType;         // Names' declared type in the store's Log_Head
    QByteArray remaining;          // the remaining log's Names, stored byte for byte as `storedAs`
    QString readAs;                // what the store hands back for it
    QString deleted;               // the deleted log's Names (valid UTF-8)
    QString file;                  // the file both name, in Data/10/05
    const char *storedAs = "Text"; // the storage class of the remaining log's Names
};

void PrintTo(const ElsewhereCase &c, std::ostream *os)
{
    *os << c.name;
}

class StoredElsewhere : public LogDeletionTest, public ::testing::WithParamInterface<ElsewhereCase>
{
  protected:
    // Log_Head made again as another tool declares it, with the columns a deletion reads.
    void MakeLogHead(const char *namesType)
    {
        Db db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Execute("Drop Table Log_head"));
        ASSERT_TRUE(db.Execute(QString("Create Table Log_head (SeqNo Integer Primary Key, Names %1, SerialNo Text, "
                                       "StationID Text, UserID Text, Types Integer, FolderID Text, Dates Double)")
                                   .arg(namesType)));
        ASSERT_TRUE(db.Execute("Create Index Log_Head_Names On Log_head (Names Collate NoCase)"));
    }
};

TEST_P(StoredElsewhere, TheFileARemainingLogReadsStays)
{
    const ElsewhereCase &c = GetParam();
    MakeLogHead(c.namesType);
    {
        Db db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Execute(
            QString("Insert Into Log_head (Types, FolderID, Names) Values (2, '05/10', Cast(? As %1))")
                .arg(c.storedAs),
            {c.remaining}));
        DbRecordSet row = db.OpenRecordset("Select Names, TypeOf(Names) As Kind From Log_head");
        ASSERT_EQ(row.TextField("Kind"), QString(c.storedAs).toLower());
        ASSERT_EQ(row.TextField("Names"), c.readAs);
    }
    const qint32 deleted = Log(1, "A", "S", "U", "05/10", c.deleted);
    const QString file = TrendFile("10/05", c.file);
    const QString other = TrendFile("10/05", "iv05020000_SN1");
    const qint32 otherDeleted = Log(1, "A", "S", "U", "05/10", "iv05020000_SN1");

    const LogDeletion::Outcome out = DeleteLog(1, deleted);
    EXPECT_TRUE(out.stored) << out.error.toStdString();
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_TRUE(QFile::exists(file));
    // The deletion still removes what no log reads.
    EXPECT_EQ(DeleteLog(1, otherDeleted).filesRemoved.size(), 1);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoredElsewhere,
    ::testing::Values(
        ElsewhereCase{"Latin1ByteFirst", "Text Collate NoCase", QByteArray("\xFF" "abc"), QString::fromUtf8("\uFFFD" "abc"),
                      QString::fromUtf8("\uFFFD" "abc"), QString::fromUtf8("\uFFFD" "abc")},
        ElsewhereCase{"ShiftJisHalfWidthKana", "Text Collate NoCase", QByteArray("\xB1" "A"), QString::fromUtf8("\u00B1" "A"),
                      QString::fromUtf8("\u00B1" "a"), QString::fromUtf8("\u00B1" "A")},
        ElsewhereCase{"ShiftJisAfterTheKindPrefix", "Text", QByteArray("iv05010000_\xB1" "A"),
                      QString::fromUtf8("iv05010000_\u00B1" "A"), QString::fromUtf8("IV05010000_\u00B1" "A"),
                      QString::fromUtf8("iv05010000_\u00B1" "A")},
        ElsewhereCase{"ShiftJisInTheKindPrefix", "Text", QByteArray("iv\xB1" "A_SN1"), QString::fromUtf8("iv\u00B1" "A_SN1"),
                      QString::fromUtf8("iv\u00B1" "A_SN1"), QString::fromUtf8("iv\u00B1" "A_SN1")},
        ElsewhereCase{"NumericColumnNameStartingWithANumber", "Numeric", QByteArray("15_x"), "15_x", "15_x", "15_x"},
        ElsewhereCase{"IntegerColumnNameStartingWithANumber", "Int", QByteArray("2010_al"), "2010_al", "2010_AL", "2010_al"},
        ElsewhereCase{"RealColumnNameStartingWithANumber", "Real", QByteArray("1e5_x"), "1e5_x", "1E5_X", "1e5_x"},
        ElsewhereCase{"UntypedColumn", "", QByteArray("\xFF" "abc"), QString::fromUtf8("\uFFFD" "abc"),
                      QString::fromUtf8("\uFFFD" "abc"), QString::fromUtf8("\uFFFD" "abc")},
        // A number sorts below every text: no range of names finds it.
        ElsewhereCase{"UntypedColumnNameAnInteger", "", QByteArray("15"), "15", "15", "15", "Integer"},
        ElsewhereCase{"BlobColumnNameAReal", "Blob", QByteArray("2.5"), "2.5", "2.5", "2.5", "Real"}),
    [](const ::testing::TestParamInfo<ElsewhereCase> &info) { return std::string(info.param.name); });

// A log whose stored folder is not two two-digit parts (a store edited elsewhere) names no trend file:
// its rows go, and no file, not even the one its name would have in the month it resembles.
struct FolderCase {
    const char *name;
    const char *folderId; // as stored
};

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class FolderNotAMonth : public LogDeletionTest, public ::testing::WithParamInterface<FolderCase>
{
};

TEST_P(FolderNotAMonth, TheLogGoesAndNoFileWithIt)
{
    const qint32 seq = Log(1, "A", "S", "U", QString::fromUtf8(GetParam().folderId), "iv1");
    const QString file = TrendFile("10/05", "iv1");
    const LogDeletion::Outcome out = DeleteLog(1, seq);
    EXPECT_TRUE(out.stored) << out.error.toStdString();
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(out.filesLeft)), "");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(DeletionJournal::PathFor(Globals::DatabasePath)));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderNotAMonth,
    ::testing::Values(FolderCase{"EndingInALineBreak", "05/10\n"},
                      FolderCase{"EndingInACarriageReturn", "05/10\r"},
                      FolderCase{"EndingInABlank", "05/10 "}, FolderCase{"OneDigitMonth", "5/10"},
                      FolderCase{"ClimbingOut", "../05/10"}, FolderCase{"Dash", "05-10"}),
    [](const ::testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

// A listed file that stays is named with the reason: the system's, or the program's for a file it
// will not reach.
struct LeftCase {
    const char *name;
    std::function<void(const QString &file)> make; // the deleted log's file, Data/10/05/iv1.Dat
    int unlinkError;                               // the system's answer to its removal; 0: its own
    QString line;                                  // ~D: the data folder
    bool journalKept;                              // the file may go at a later try: listed for it
};

void PrintTo(const LeftCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileLeftBehind : public LogDeletionTest, public ::testing::WithParamInterface<LeftCase>
{
};

TEST_P(FileLeftBehind, IsNamedWithTheReason)
{
    const LeftCase &c = GetParam();
    const qint32 seq = Log(1, "A", "S", "U", "05/10", "iv1");
    const QString file = Globals::DataFolder + "/10/05/iv1.Dat";
    c.make(file);
    LogDeletion::Outcome out;
    {
        RecordingFileCalls calls;
        if (c.unlinkError != 0)
            calls.FailWhen([&file](const RecordingFileCalls::Call &call) { return call.name == "unlink" && call.path == file; },
                           c.unlinkError);
        out = DeleteLog(1, seq);
    }
    EXPECT_TRUE(out.stored);
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(out.filesLeft)), QString(c.line).replace("~D", Globals::DataFolder).toStdString());
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFile::exists(DeletionJournal::PathFor(Globals::DatabasePath)), c.journalKept);
}

// A month folder that cannot be read (here a plain file stands in its place) keeps its listed files
// named with the system's reason, never dropped without a word.
TEST_F(LogDeletionTest, AMonthFolderThatCannotBeReadNamesItsFilesWithTheReason)
{
    const qint32 seq = Log(1, "A", "S", "U", "05/10", "iv1");
    const QString month = Globals::DataFolder + "/10/05";
    ASSERT_TRUE(StoreRows::WriteTrendFile(month, 3));
    const LogDeletion::Outcome out = DeleteLog(1, seq);
    EXPECT_TRUE(out.stored);
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(out.filesLeft)),
              QString("~D/10/05/iv1.Dat (Not a directory)").replace("~D", Globals::DataFolder).toStdString());
    EXPECT_EQ(out.filesRemoved, QStringList());
    EXPECT_TRUE(QFileInfo(month).isFile());
    // A file in the folder's place stays what it is: nothing is kept for a later try.
    EXPECT_FALSE(QFile::exists(DeletionJournal::PathFor(Globals::DatabasePath)));
}

// A month folder the user may not read (mode 000) keeps its listed files in the journal, also across a
// later deletion before the next start; once the folder can be read, the next start on the store
// removes them. Run as root, who reads every folder, the opening of the folder is refused as the
// system refuses it to a user.
TEST_F(LogDeletionTest, AMonthFolderThatCannotBeReadYetIsFinishedByTheNextStart)
{
    const qint32 first = Trend(1, "05/10", "iv1");
    const qint32 second = Trend(1, "06/10", "iv2");
    Trend(1, "07/10", "iv3");
    const QString month = Globals::DataFolder + "/10/05";
    const QString journal = DeletionJournal::PathFor(Globals::DatabasePath);
    {
        ASSERT_TRUE(QFile::setPermissions(month, {}));
        RecordingFileCalls calls;
        if (::geteuid() == 0)
            calls.FailWhen([&month](const RecordingFileCalls::Call &call) { return call.name == "open" && call.path == month; },
                           EACCES);
        const LogDeletion::Outcome out = DeleteLog(1, first);
        EXPECT_TRUE(out.stored);
        EXPECT_EQ(DeletionLines(DeletionJournal::Described(out.filesLeft)),
                  QString("~D/10/05/iv1.Dat (Permission denied)").replace("~D", Globals::DataFolder).toStdString());
        ASSERT_TRUE(QFile::exists(journal));
        // A deletion before the next start takes the kept entry along, and names it apart from its own.
        const LogDeletion::Outcome later = DeleteLog(1, second);
        EXPECT_EQ(later.filesRemoved, QStringList{QFileInfo(Globals::DataFolder + "/10/06").canonicalFilePath() + "/iv2.Dat"});
        EXPECT_EQ(DeletionLines(DeletionJournal::Described(later.filesLeft)), "");
        EXPECT_EQ(
            DeletionLines(DeletionJournal::Described(later.earlierFilesLeft)),
            QString("~D/10/05/iv1.Dat (Permission denied)").replace("~D", Globals::DataFolder).toStdString());
        ASSERT_TRUE(QFile::setPermissions(month, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    EXPECT_EQ(TrendFilesOnDisk().join(", ").toStdString(), "10/05/iv1.Dat, 10/07/iv3.Dat");
    ASSERT_TRUE(QFile::exists(journal));

    Db db;
    ASSERT_TRUE(db.Open());
    const DeletionJournal::Outcome start = DeletionJournal::FinishAtStart(db, false);
    EXPECT_EQ(start.keptBecause, "");
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(start.left)), "");
    EXPECT_EQ(start.removed.size(), 1);
    EXPECT_EQ(TrendFilesOnDisk().join(", ").toStdString(), "10/07/iv3.Dat");
    EXPECT_FALSE(QFile::exists(journal));
}

// The journal cut down to what is left to do cannot be saved: the journal as it was stays (it still
// lists the file left, so the next start finishes it) and the box names it with its reason.
TEST_F(LogDeletionTest, AJournalThatCannotBeCutDownIsNamedAndStaysWhole)
{
    const qint32 first = Trend(1, "05/10", "iv1");
    Trend(1, "07/10", "iv3");
    const QString month = Globals::DataFolder + "/10/05";
    const QString journal = DeletionJournal::PathFor(Globals::DatabasePath);
    {
        RecordingFileCalls calls;
        int journalRenames = 0;
        calls.FailWhen(
            [&](const RecordingFileCalls::Call &call) {
                if (call.name == "open" && call.path == month)
                    return true; // the month folder cannot be read (as root too)
                return call.name == "rename" && call.path == journal && ++journalRenames == 2;
            },
            EACCES);
        const LogDeletion::Outcome out = DeleteLog(1, first);
        EXPECT_TRUE(out.stored);
        EXPECT_EQ(DeletionLines(DeletionJournal::Described(out.filesLeft)),
                  QString("~D/10/05/iv1.Dat (Permission denied)\n~J (Permission denied)")
                      .replace("~D", Globals::DataFolder)
                      .replace("~J", QDir::toNativeSeparators(journal))
                      .toStdString());
    }
    ASSERT_TRUE(QFile::exists(journal));
    Db db;
    ASSERT_TRUE(db.Open());
    const DeletionJournal::Outcome start = DeletionJournal::FinishAtStart(db, false);
    EXPECT_EQ(DeletionLines(DeletionJournal::Described(start.left)), "");
    EXPECT_EQ(TrendFilesOnDisk().join(", ").toStdString(), "10/07/iv3.Dat");
    EXPECT_FALSE(QFile::exists(journal));
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FileLeftBehind,
    ::testing::Values(
        LeftCase{"InAFolderTheUserMayNotWrite", [](const QString &file) { ASSERT_TRUE(StoreRows::WriteTrendFile(file, 3)); },
                 EACCES, "~D/10/05/iv1.Dat (Permission denied)", true},
        LeftCase{"AFolderInItsPlace", [](const QString &file) { ASSERT_TRUE(QDir().mkpath(file)); }, 0,
                 "~D/10/05/iv1.Dat (Is a directory)", false},
        LeftCase{"BehindALinkedYearFolder",
                 [](const QString &file) {
                     const QString elsewhere = QFileInfo(Globals::DataFolder).path() + "/elsewhere";
                     ASSERT_TRUE(StoreRows::WriteTrendFile(elsewhere + "/05/iv1.Dat", 3));
                     ASSERT_TRUE(QFile::link(elsewhere, Globals::DataFolder + "/10"));
                     ASSERT_TRUE(QFileInfo::exists(file));
                 },
                 0, "~D/10/05/iv1.Dat (a folder on its way is a link out of the data folder)", false}),
    [](const ::testing::TestParamInfo<LeftCase> &info) { return std::string(info.param.name); });

} // namespace
