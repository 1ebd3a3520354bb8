// What a start does to the files under Data/: it finishes the journal a stopped deletion left, on the
// store the deletion was made in, and removes nothing else, whatever store it finds.

#include "mainwindow/frmMain.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "navigator/DeletionJournal.h"
#include "navigator/LogDeletion.h"
#include "testsupport/SeedStore.h"
#include "testsupport/StoreDamage.h"
#include "testsupport/shell/MainWindowTestSupport.h"

#include <QRegularExpression>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace MainWindowTestSupport;

namespace
{

void CopyFolderTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
    }
}

// Every file under the folder with a digest of its bytes.
QMap<QString, QByteArray> FilesWithDigests(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

bool RunSql(const QString &database, const QString &sql)
{
    Db db;
    return db.Open(database) && db.Execute(sql);
}

// The trend files the store's trend logs name, as journal entries (yy/mm/<name>.Dat), oldest first.
QStringList StoredTrendEntries(const QString &database, const QString &condition = QStringLiteral("1 = 1"))
{
    Db db;
    QStringList entries;
    if (!db.Open(database))
        return entries;
    DbRecordSet rows = db.OpenRecordset(
        QStringLiteral("Select FolderID, Names From Log_Head Where Types In (1, 2, 9) And %1 Order By SeqNo").arg(condition));
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString month = rows.TextField(QStringLiteral("FolderID"));
        entries << month.right(2) + "/" + month.left(2) + "/" + rows.TextField(QStringLiteral("Names")) + ".Dat";
    }
    return entries;
}

class StartDeletionJournal : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        seed = new QTemporaryDir;
        const SeedStore::Outcome out = SeedStore::Build(seed->path(), false);
        ASSERT_TRUE(out.ok) << out.why.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete seed;
        seed = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(seed, nullptr);
        CopyFolderTree(seed->path(), work.path());
        PrepareProgramRun(work.path());
    }

    QString Path(const QString &name) const { return QDir(work.path()).filePath(name); }
    QString Database() const { return Path("VQ3500.mdb"); }

    // A journal as a deletion stopped after its commit leaves it in the folder, listing the entries;
    // the store in the work folder carries the deletion's mark when `marked`.
    void WriteJournal(const QString &folder, const QStringList &entries, bool marked)
    {
        if (marked) {
            ASSERT_TRUE(RunSql(Database(), "Pragma user_version = 4711"));
        }
        QFile file(QDir(folder).filePath("VQ3500.deletion"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("VQ3500 deletion journal\nmark 4711\n" + entries.join("\n").toUtf8() + "\n");
    }

    QString StartAndReadInfoLog()
    {
        WindowPrompts prompts;
        std::unique_ptr<frmMain> w = StartMainWindow(prompts);
        EXPECT_NE(w, nullptr);
        return w ? w->downloadPage()->rtbLog->toPlainText() : QString();
    }

    static QTemporaryDir *seed;
    QTemporaryDir work;
};
QTemporaryDir *StartDeletionJournal::seed = nullptr;

enum class Hostile { MissingStore, StoreElsewhere, OlderStore, DamagedStore, NullColumns, OtherLetterCase, ForeignBytes, UsersCopy };

struct HostileCase {
    const char *name;
    Hostile store;
    bool journalKept;
    const char *infoLog; // "~J" stands for the journal's path
};

class StartOnAHostileStore : public StartDeletionJournal, public ::testing::WithParamInterface<HostileCase>
{
};

// Each store a start may meet: every file under Data/ stays as it was.
TEST_P(StartOnAHostileStore, LeavesEveryFileUnderDataInPlace)
{
    const HostileCase &c = GetParam();
    QString data = Path("Data");
    QString journalFolder = work.path();
    switch (c.store) {
    case Hostile::MissingStore: // moved aside; the files of all 18 logs and their journal are there
        WriteJournal(work.path(), StoredTrendEntries(Database()), true);
        ASSERT_TRUE(QFile::rename(Database(), Path("VQ3500.mdb.moved")));
        break;
    case Hostile::StoreElsewhere: { // DataLocation names a folder with Data/ and a journal, no database
        const QString elsewhere = Path("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir().rename(Path("Data"), elsewhere + "/Data"));
        WriteJournal(elsewhere, StoredTrendEntries(Database()), true);
        WriteSettingsFile(work.path(), {"DATALOCATION\t" + elsewhere});
        data = elsewhere + "/Data";
        journalFolder = elsewhere;
        break;
    }
    case Hostile::OlderStore: { // a backup without the 6 newest logs, with a journal of the newer store
        const QString newest = "SeqNo In (Select SeqNo From Log_Head Where Types In (1, 2, 9) Order By SeqNo Desc Limit 6)";
        WriteJournal(work.path(), StoredTrendEntries(Database(), newest), false);
        ASSERT_TRUE(RunSql(Database(), "Delete From Log_Head Where " + newest));
        ASSERT_TRUE(RunSql(Database(), "Pragma user_version = 12"));
        break;
    }
    case Hostile::DamagedStore: { // a scan skips rows without an error; quick_check finds it
        const QStringList all = StoredTrendEntries(Database());
        WriteJournal(work.path(), all, true);
        ASSERT_TRUE(StoreDamage::ReferenceAPageTwice(Database(), "Log_Head"));
        const QStringList scanned = StoredTrendEntries(Database());
        ASSERT_FALSE(scanned.isEmpty());
        ASSERT_LT(QSet<QString>(scanned.begin(), scanned.end()).size(), all.size());
        break;
    }
    case Hostile::NullColumns: { // the viewers read Data/00/00/Name None.Dat for it
        const QStringList entries = StoredTrendEntries(Database(), "SeqNo = (Select Min(SeqNo) From Log_Head Where Types = 1)");
        ASSERT_EQ(entries.size(), 1);
        ASSERT_TRUE(RunSql(Database(), "Update Log_Head Set FolderID = Null, Names = Null Where SeqNo = "
                                    "(Select Min(SeqNo) From Log_Head Where Types = 1)"));
        ASSERT_TRUE(QDir().mkpath(data + "/00/00"));
        ASSERT_TRUE(QFile::rename(data + "/" + entries[0], data + "/00/00/Name None.Dat"));
        WriteJournal(work.path(), {"00/00/Name None.Dat"}, true);
        break;
    }
    case Hostile::OtherLetterCase: { // the store compares Names without regard to case
        const QStringList entries = StoredTrendEntries(Database(), "Types = 2");
        ASSERT_FALSE(entries.isEmpty());
        ASSERT_TRUE(RunSql(Database(), "Update Log_Head Set Names = Upper(Names) Where Types = 2"));
        WriteJournal(work.path(), entries, true);
        break;
    }
    case Hostile::ForeignBytes: { // another tool wrote a Latin-1 byte into a name: the viewers read U+FFFD
        const QStringList entries = StoredTrendEntries(Database(), "Types = 1");
        ASSERT_FALSE(entries.isEmpty());
        ASSERT_TRUE(RunSql(Database(), "Update Log_Head Set Names = Cast(x'FF' || Cast(Names As Blob) As Text) "
                                       "Where Types = 1"));
        QStringList read;
        for (const QString &entry : entries) {
            read << entry.left(6) + QString::fromUtf8("\uFFFD") + entry.mid(6);
            ASSERT_TRUE(QFile::rename(data + "/" + entry, data + "/" + read.last()));
        }
        ASSERT_EQ(StoredTrendEntries(Database(), "Types = 1"), read);
        WriteJournal(work.path(), read, true);
        break;
    }
    case Hostile::UsersCopy: { // a copy the user made in a month folder, no journal
        const QString entry = StoredTrendEntries(Database()).first();
        const QString month = QFileInfo(data + "/" + entry).path();
        ASSERT_TRUE(QFile::copy(data + "/" + entry, month + "/backup-" + QFileInfo(entry).fileName()));
        break;
    }
    }
    const QMap<QString, QByteArray> before = FilesWithDigests(data);
    ASSERT_GE(before.size(), 18);

    const QString infoLog = StartAndReadInfoLog();

    EXPECT_EQ(FilesWithDigests(data), before);
    const QString journal = QDir(journalFolder).filePath("VQ3500.deletion");
    EXPECT_EQ(QFile::exists(journal), c.journalKept);
    // "~S" stands for the database's own words, which are its to choose; the rest is what the program says.
    QStringList said = QString::fromUtf8(c.infoLog).replace("~J", journal).split("~S");
    for (QString &part : said)
        part = QRegularExpression::escape(part);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(said.join(".+"))).match(infoLog.trimmed()).hasMatch())
        << infoLog.toStdString() << "\nexpected: " << c.infoLog;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StartOnAHostileStore,
    ::testing::Values(
        HostileCase{"MissingStore", Hostile::MissingStore, true,
                    "The deletion journal ~J was kept and no file was removed: the database was made new at this "
                    "start, so it is not the one the deletion was made in."},
        HostileCase{"StoreElsewhereThroughDataLocation", Hostile::StoreElsewhere, true,
                    "The deletion journal ~J was kept and no file was removed: the database was made new at this "
                    "start, so it is not the one the deletion was made in."},
        HostileCase{"OlderStore", Hostile::OlderStore, true,
                    "The deletion journal ~J was kept and no file was removed: the database is not the one the "
                    "deletion was made in."},
        HostileCase{"DamagedStore", Hostile::DamagedStore, true,
                    "The deletion journal ~J was kept and no file was removed: the database check found damage (~S)."},
        HostileCase{"NullFolderIdAndNames", Hostile::NullColumns, false, ""},
        HostileCase{"NamesInAnotherLetterCase", Hostile::OtherLetterCase, false, ""},
        HostileCase{"NamesWithBytesOfAnotherTool", Hostile::ForeignBytes, false, ""},
        HostileCase{"UsersOwnCopy", Hostile::UsersCopy, false, ""}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

// "Delete everything" stopped between its commit and its last file removal (where a kill would stop
// it), then a start: no file of a deleted log is left, every other file is, the journal is gone.
TEST_F(StartDeletionJournal, ADeleteAllStoppedAfterItsCommitIsFinishedByTheNextStart)
{
    const QStringList deleted = StoredTrendEntries(Database());
    ASSERT_EQ(deleted.size(), 18);
    const QString entry = deleted.first();
    const QString copy = QFileInfo(Path("Data/" + entry)).path() + "/backup-" + QFileInfo(entry).fileName();
    ASSERT_TRUE(QFile::copy(Path("Data/" + entry), copy));
    {
        Globals::DatabasePath = Database();
        Globals::DataFolder = Path("Data");
        Db db;
        ASSERT_TRUE(db.Open());
        DeletionJournal::Interruption kill(7);
        const LogDeletion::Outcome out = LogDeletion::DeleteAll(db);
        ASSERT_TRUE(out.stored);
        ASSERT_TRUE(kill.Happened());
    }
    ASSERT_TRUE(QFile::exists(Path("VQ3500.deletion")));
    ASSERT_EQ(FilesWithDigests(Path("Data")).size(), 18 - 7 + 1);
    PrepareProgramRun(work.path());

    EXPECT_EQ(StartAndReadInfoLog(), "");

    EXPECT_EQ(FilesWithDigests(Path("Data")).keys(), QStringList{QDir(Path("Data")).relativeFilePath(copy)});
    EXPECT_FALSE(QFile::exists(Path("VQ3500.deletion")));
}

// A store made before the index on Names (or by another tool) gets it at the start, so that no
// deletion waits for it; the start says nothing of it.
TEST_F(StartDeletionJournal, AStoreWithoutTheIndexOnNamesGetsItAtTheStart)
{
    const auto indexSql = [this] {
        Db db;
        EXPECT_TRUE(db.Open(Database()));
        DbRecordSet index = db.OpenRecordset(QStringLiteral("Select sql From sqlite_master Where name = 'Log_Head_Names'"));
        return index.Eof() ? QString() : index.TextField(QStringLiteral("sql"));
    };
    ASSERT_TRUE(RunSql(Database(), "Drop Index Log_Head_Names"));
    ASSERT_EQ(indexSql(), "");

    EXPECT_EQ(StartAndReadInfoLog(), "");

    EXPECT_EQ(indexSql(), "CREATE INDEX Log_Head_Names On Log_head (Names Collate NoCase)");
}

} // namespace
