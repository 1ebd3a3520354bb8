#include "navigator/DeletionJournal.h"

#include "core/Db.h"
#include "navigator/LogDeletion.h"
#include "navigator/StoreFixture_test.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/RecordingFileCalls.h"

#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <tuple>

#include <cerrno>

#include <sys/stat.h>

namespace
{

// Lines of a list, for readable failures.
std::string JournalLines(const QStringList &lines)
{
    return lines.join("\n").toStdString();
}

class DeletionJournalTest : public StoreFixture
{
  protected:
    QString Journal() const { return QDir(store.Folder()).filePath("VQ3500.deletion"); }
    QString TrendFile(const QString &relative)
    {
        const QString path = Globals::DataFolder + "/" + relative;
        EXPECT_TRUE(StoreRows::WriteTrendFile(path, 3));
        return path;
    }
    // A journal as a stopped deletion leaves it; the store carries the mark when `marked`.
    void WriteJournal(const QByteArray &entries, bool marked = true)
    {
        if (marked) {
            ASSERT_TRUE(store.Execute("Pragma user_version = 4711"));
        }
        QFile file(Journal());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("VQ3500 deletion journal\nmark 4711\n" + entries);
    }
    DeletionJournal::Outcome Start(bool storeIsNew = false)
    {
        Db db;
        db.Open();
        return DeletionJournal::FinishAtStart(db, storeIsNew);
    }
};

TEST_F(DeletionJournalTest, TheJournalPathLiesBesideTheDatabase)
{
    EXPECT_EQ(DeletionJournal::PathFor("/work/store/VQ3500.mdb"), "/work/store/VQ3500.deletion");
}

// A deletion stopped after its commit: the start removes the listed files no stored log names, then
// the journal; a listed file a stored log still names (NOCASE, NULL read as the viewers read it)
// stays, and so does every file the journal does not list.
TEST_F(DeletionJournalTest, AStartRemovesOnlyListedFilesNoStoredLogNames)
{
    Log(1, "A", "S", "U", "05/24", "IV06080000_SN1");                        // other letter case
    ASSERT_GT(StoreRows::AddLog({{"Types", 1}, {"FolderID", QVariant()}, {"Names", QVariant()}}), 0);
    const QString gone = TrendFile("24/05/iv01010000_SN1.Dat");
    const QString otherCase = TrendFile("24/05/iv06080000_SN1.Dat");
    const QString nullRow = TrendFile("00/00/Name None.Dat");
    const QString copy = TrendFile("24/05/backup-iv01010000_SN1.Dat");
    WriteJournal("24/05/iv01010000_SN1.Dat\n24/05/iv06080000_SN1.Dat\n00/00/Name None.Dat\n");
    const QString removedAs = QFileInfo(gone).canonicalFilePath();

    const DeletionJournal::Outcome out = Start();
    EXPECT_TRUE(out.found);
    EXPECT_EQ(out.keptBecause, "");
    EXPECT_EQ(out.removed, QStringList{removedAs});
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(otherCase));
    EXPECT_TRUE(QFile::exists(nullRow));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(Journal()));
}

// A journal its folder will not let go is named with the files left, not read again in silence at
// every start; the files it listed are removed all the same.
TEST_F(DeletionJournalTest, AJournalThatCannotBeRemovedIsNamed)
{
    const QString gone = TrendFile("24/05/iv01010000_SN1.Dat");
    WriteJournal("24/05/iv01010000_SN1.Dat\n");
    DeletionJournal::Outcome out;
    {
        RecordingFileCalls calls;
        calls.FailWhen([this](const RecordingFileCalls::Call &call) { return call.name == "unlink" && call.path == Journal(); },
                       EACCES);
        out = Start();
    }
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(Journal()));
    EXPECT_EQ(JournalLines(DeletionJournal::Described(out.left)), (Journal() + " (Permission denied)").toStdString());
}

// Stores a journal must not be finished on: nothing is removed, the journal stays, the reason is given.
TEST_F(DeletionJournalTest, AStoreThatIsNotTheDeletionsKeepsTheJournal)
{
    const QString file = TrendFile("24/05/iv01010000_SN1.Dat");
    struct Case {
        const char *name;
        std::function<void()> make;
        bool storeIsNew;
        QString reason;
    };
    const Case cases[] = {
        {"made new at this start", [] {}, true,
         "the database was made new at this start, so it is not the one the deletion was made in"},
        {"an older store (its mark is not the journal's)", [&] { ASSERT_TRUE(store.Execute("Pragma user_version = 12")); },
         false, "the database is not the one the deletion was made in"},
        {"a store that is no database", [&] {
             QFile db(store.Path());
             ASSERT_TRUE(db.open(QIODevice::WriteOnly));
             db.write(QByteArray(4096, 'x'));
         },
         false, "the database could not be read (~S)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteJournal("24/05/iv01010000_SN1.Dat\n");
        c.make();
        const DeletionJournal::Outcome out = Start(c.storeIsNew);
        EXPECT_TRUE(out.found);
        // "~S" stands for the database's own words, which are its to choose.
        const QString reason = QRegularExpression::escape(c.reason).replace(QStringLiteral("\\~S"), QStringLiteral(".+"));
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(reason)).match(out.keptBecause).hasMatch())
            << out.keptBecause.toStdString() << "\nexpected: " << c.reason.toStdString();
        EXPECT_TRUE(out.removed.isEmpty());
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(QFile::exists(Journal()));
    }
}

// A deletion stopped before its commit: the store still names every listed file; the journal goes.
TEST_F(DeletionJournalTest, ADeletionThatNeverCommittedLeavesEveryFile)
{
    Log(1, "A", "S", "U", "05/24", "iv01010000_SN1");
    const QString file = TrendFile("24/05/iv01010000_SN1.Dat");
    WriteJournal("24/05/iv01010000_SN1.Dat\n", /*marked*/ false);
    const DeletionJournal::Outcome out = Start();
    EXPECT_EQ(out.keptBecause, "");
    EXPECT_TRUE(out.removed.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Journal()));
}

// Entries that are no trend file of the data folder's layout are left alone, whatever they name.
TEST_F(DeletionJournalTest, EntriesOutsideTheDataFolderAreRefused)
{
    const QString outside = QDir(store.Folder()).filePath("outside/x.Dat");
    ASSERT_TRUE(StoreRows::WriteTrendFile(outside, 1));
    ASSERT_TRUE(StoreRows::WriteTrendFile(QDir(store.Folder()).filePath("outside/24/05/y.Dat"), 1));
    const QString database = store.Path();
    QDir().mkpath(Globals::DataFolder + "/25");
    ASSERT_TRUE(QFile::link(QDir(store.Folder()).filePath("outside/24/05"), Globals::DataFolder + "/25/06"));
    const QString ordinary = TrendFile("24/05/a.Dat");
    const QString removedAs = QFileInfo(ordinary).canonicalFilePath();
    const QByteArray hostile[] = {"../outside/x.Dat", "24/05/../../../outside/x.Dat", "24/05/../../../VQ3500.mdb",
                                  "/etc/hostname", "24/05/..Dat", "24/5/a.Dat", "24/05/sub/a.Dat", "25/06/y.Dat",
                                  "24/05/a.dat", "24/05/a*.Dat", "24/05/a.Dat\r"};
    QByteArray entries;
    for (const QByteArray &entry : hostile)
        entries += entry + "\n";
    WriteJournal(entries + "24/05/a.Dat\n");
    const DeletionJournal::Outcome out = Start();
    EXPECT_EQ(out.refused.size(), int(std::size(hostile)));
    EXPECT_EQ(out.removed, QStringList{removedAs});
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(QDir(store.Folder()).filePath("outside/24/05/y.Dat")));
    EXPECT_TRUE(QFile::exists(database));
    EXPECT_FALSE(QFile::exists(ordinary));
}

// Something in the journal's place that is no plain file (a pipe, a link, a folder) is no journal: a
// start keeps it and says so at once, without waiting for a pipe's writer or following a link.
TEST_F(DeletionJournalTest, AJournalsPlaceHoldingNoFileIsKeptWithoutWaiting)
{
    const QString file = TrendFile("24/05/a.Dat");
    const QString elsewhere = QDir(store.Folder()).filePath("elsewhere.txt");
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("VQ3500 deletion journal\nmark 4711\n24/05/a.Dat\n");
    target.close();
    ASSERT_TRUE(store.Execute("Pragma user_version = 4711"));
    const struct {
        const char *name;
        std::function<void()> make;
    } places[] = {
        {"a pipe", [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(Journal()).constData(), 0600), 0); }},
        {"a link to a journal", [&] { ASSERT_TRUE(QFile::link(elsewhere, Journal())); }},
        {"a folder", [this] { ASSERT_TRUE(QDir().mkpath(Journal())); }},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        place.make();
        const DeletionJournal::Outcome out = Start();
        EXPECT_TRUE(out.found);
        EXPECT_EQ(out.keptBecause, "it is no deletion journal of this program");
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(QFileInfo(Journal()).exists() || QFileInfo(Journal()).isSymLink());
        if (QFileInfo(Journal()).isDir())
            ASSERT_TRUE(QDir().rmdir(Journal()));
        else
            ASSERT_TRUE(QFile::remove(Journal()));
    }
    EXPECT_TRUE(QFile::exists(elsewhere));
}

TEST_F(DeletionJournalTest, AJournalOfAnotherFormRemovesNothing)
{
    const QString file = TrendFile("24/05/a.Dat");
    for (const QByteArray &text : {QByteArray("24/05/a.Dat\n"), QByteArray("VQ3500 deletion journal\nmark x\n24/05/a.Dat\n"),
                                   QByteArray("VQ3500 deletion journal\n24/05/a.Dat\n")}) {
        QFile journal(Journal());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(text);
        journal.close();
        EXPECT_EQ(Start().keptBecause, "it is no deletion journal of this program");
        EXPECT_TRUE(QFile::exists(file));
    }
}

// The deletion's own steps: the journal lists the files before the commit and is gone after it.
TEST_F(DeletionJournalTest, ADeletionStoppedAfterItsCommitIsFinishedAtTheNextStart)
{
    Log(1, "A", "S", "U", "05/24", "iv1");
    Log(2, "A", "S", "U", "05/24", "al1");
    Log(1, "B", "S", "U", "06/24", "iv2");
    const QStringList files{TrendFile("24/05/iv1.Dat"), TrendFile("24/05/al1.Dat"), TrendFile("24/06/iv2.Dat")};
    const QString copy = TrendFile("24/05/backup-iv1.Dat");
    Db db;
    ASSERT_TRUE(db.Open());
    LogDeletion::Outcome deletion;
    {
        DeletionJournal::Interruption stop(1);
        deletion = LogDeletion::DeleteAll(db);
        EXPECT_TRUE(stop.Happened());
    }
    db.Close();
    EXPECT_TRUE(deletion.stored);
    EXPECT_EQ(StoreRows::Count("Log_Head"), 0);
    ASSERT_TRUE(QFile::exists(Journal()));
    EXPECT_EQ(int(std::count_if(files.begin(), files.end(), [](const QString &f) { return QFile::exists(f); })), 2);

    const DeletionJournal::Outcome out = Start();
    EXPECT_EQ(out.keptBecause, "");
    EXPECT_EQ(out.removed.size(), 2);
    for (const QString &file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(Journal()));
}

// A journal that cannot be written whole stops the deletion before its commit.
TEST_F(DeletionJournalTest, AJournalThatCannotBeWrittenDeletesNothing)
{
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    const QString file = TrendFile("24/05/iv1.Dat");
    LogDeletion::Outcome out;
    {
        FailingFileCalls fault(FailingFileCalls::Call::Fdatasync, EIO);
        Db db;
        ASSERT_TRUE(db.Open());
        out = LogDeletion::DeleteLog(db, 1, seq);
    }
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.error, "The list of files to remove, " + Journal() + ", could not be written: Input/output error");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Journal()));
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files).filter(".tmp"), QStringList());
}

// The order a deletion keeps, from the calls it makes: the journal is in place and its name synced into
// the folder while the store still holds the log; the commit follows (the store syncs its folder with
// it); the files go after it, the journal last.
TEST_F(DeletionJournalTest, TheJournalIsOnTheDiskBeforeTheCommitAndTheFilesGoAfterIt)
{
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    Log(1, "A", "S", "U", "05/24", "iv2");
    const QString file = TrendFile("24/05/iv1.Dat");
    const QString removedAs = QFileInfo(file).canonicalFilePath();
    const QString folder = QFileInfo(store.Path()).absolutePath();
    QStringList seen;
    {
        // What another reader of the store sees at each call: the commit is where the count changes.
        RecordingFileCalls calls([] { return QString::number(StoreRows::Count("Log_Head")) + " logs"; });
        Db db;
        ASSERT_TRUE(db.Open());
        const LogDeletion::Outcome out = LogDeletion::DeleteLog(db, 1, seq);
        EXPECT_TRUE(out.stored);
        EXPECT_EQ(out.filesRemoved, QStringList{removedAs});
        for (const RecordingFileCalls::Call &call : calls.Calls()) {
            const bool wanted = (call.name == "rename" && call.path == Journal()) ||
                                (call.name == "fsync" && call.path == folder) || call.name == "unlink";
            const QString line = call.name + " " + QDir(folder).relativeFilePath(call.path) + ", " + call.note;
            if (wanted && (seen.isEmpty() || seen.last() != line))
                seen << line;
        }
    }
    EXPECT_EQ(JournalLines(seen), JournalLines({"rename VQ3500.deletion, 2 logs", "fsync ., 2 logs",
                                                "unlink Data/24/05/iv1.Dat, 1 logs", "unlink VQ3500.deletion, 1 logs"}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Journal()));
}

// Each flush a deletion makes itself is one a power loss needs: the journal's content once, its name
// in the store's folder once (the store's commit syncs that folder on its own). Whatever it deletes.
TEST_F(DeletionJournalTest, OneDeletionSyncsEachFileAndFolderOnce)
{
    const struct {
        const char *name;
        std::function<LogDeletion::Outcome(Db &db, qint32 seq)> run;
    } deletions[] = {
        {"one log", [](Db &db, qint32 seq) { return LogDeletion::DeleteLog(db, 1, seq); }},
        {"everything", [](Db &db, qint32) { return LogDeletion::DeleteAll(db); }},
    };
    for (const auto &deletion : deletions) {
        SCOPED_TRACE(deletion.name);
        const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
        Log(2, "A", "S", "U", "06/24", "al1");
        TrendFile("24/05/iv1.Dat");
        TrendFile("24/06/al1.Dat");
        QStringList syncs;
        {
            RecordingFileCalls calls;
            Db db;
            ASSERT_TRUE(db.Open());
            const LogDeletion::Outcome out = deletion.run(db, seq);
            EXPECT_TRUE(out.stored);
            EXPECT_FALSE(out.filesRemoved.isEmpty());
            for (const RecordingFileCalls::Call &call : calls.Calls())
                if (call.name == "fsync" || call.name == "fdatasync")
                    syncs << call.name + " " + QDir(store.Folder()).relativeFilePath(call.path);
        }
        // The journal's content is written before it has a name: through its folder, ".".
        EXPECT_EQ(JournalLines(syncs), JournalLines({"fdatasync .", "fsync ."}));
    }
}

// The journal's name cannot be synced into its folder: a power loss could take the journal while the
// commit stays, and the files would stay for ever with no log naming them. The deletion is refused,
// nothing changes, and the journal goes.
TEST_F(DeletionJournalTest, AJournalWhoseFolderCannotBeSyncedDeletesNothing)
{
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    const QString file = TrendFile("24/05/iv1.Dat");
    const QString folder = QFileInfo(store.Path()).absolutePath();
    LogDeletion::Outcome out;
    {
        RecordingFileCalls calls;
        calls.FailWhen([&folder](const RecordingFileCalls::Call &call) { return call.name == "fsync" && call.path == folder; },
                       EIO);
        Db db;
        ASSERT_TRUE(db.Open());
        out = LogDeletion::DeleteLog(db, 1, seq);
    }
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.error, "The list of files to remove, " + Journal() + ", could not be written: Input/output error");
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Journal()));
}

// A start finishing a journal syncs the store's folder first (the commit may be an older program's,
// which did not): when that fails no file goes, the journal stays, and the start after removes them.
TEST_F(DeletionJournalTest, AStartWhoseStoreFolderCannotBeSyncedKeepsTheFilesForTheNextStart)
{
    const QString file = TrendFile("24/05/iv1.Dat");
    const QString removedAs = QFileInfo(file).canonicalFilePath();
    WriteJournal("24/05/iv1.Dat\n");
    const QString folder = QFileInfo(store.Path()).absolutePath();
    DeletionJournal::Outcome out;
    {
        RecordingFileCalls calls;
        calls.FailWhen([&folder](const RecordingFileCalls::Call &call) { return call.name == "fsync" && call.path == folder; },
                       EIO);
        out = Start();
    }
    EXPECT_EQ(out.keptBecause,
              "the deletion could not yet be made safe on the disk: Input/output error; the next start removes the files");
    EXPECT_EQ(out.removed, QStringList());
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_TRUE(QFile::exists(Journal()));

    const DeletionJournal::Outcome next = Start();
    EXPECT_EQ(next.keptBecause, "");
    EXPECT_EQ(next.removed, QStringList{removedAs});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(Journal()));
}

} // namespace

namespace
{

// A deletion that does not commit leaves the journal it found as it was, byte for byte, or absent when
// there was none: the files an earlier deletion could not remove yet stay listed for the next start.
// Whatever journal was there and whichever step after the journal's writing fails.
enum class FailingStep { TheCommit, TheJournalsFolderSync };

void PrintTo(FailingStep step, std::ostream *os)
{
    *os << (step == FailingStep::TheCommit ? "the commit" : "the journal's folder sync");
}

struct FoundJournalCase {
    const char *name;
    std::optional<QByteArray> journal; // as found; none: there was no journal
    bool storeMarked;                  // the store carries the journal's mark (this store's journal)
    bool startRemovesKept;             // the next start removes the file the journal keeps
};

void PrintTo(const FoundJournalCase &c, std::ostream *os)
{
    *os << c.name;
}

class JournalAsFound : public DeletionJournalTest,
                       public ::testing::WithParamInterface<std::tuple<FoundJournalCase, FailingStep>>
{
  protected:
    static QByteArray Bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    static qint64 StoreMark()
    {
        Db db;
        if (!db.Open())
            return -1;
        DbRecordSet rows = db.OpenRecordset("Pragma user_version");
        return rows.IsOpen() && !rows.Eof() ? rows.Field(0).toLongLong() : -1;
    }
};

TEST_P(JournalAsFound, AFailedDeletionLeavesItAsItWas)
{
    const auto &[found, failing] = GetParam();
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    const QString file = TrendFile("24/05/iv1.Dat");
    const QString kept = TrendFile("24/06/iv0.Dat"); // an earlier deletion's, not removed yet
    if (found.storeMarked) {
        ASSERT_TRUE(store.Execute("Pragma user_version = 4711"));
    }
    if (found.journal) {
        QFile journal(Journal());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write(*found.journal), found.journal->size());
    }
    const QString folder = QFileInfo(store.Path()).absolutePath();
    LogDeletion::Outcome out;
    {
        Db reader;
        RecordingFileCalls calls;
        if (failing == FailingStep::TheCommit) {
            // Another program reading the store: the commit cannot take it.
            ASSERT_TRUE(reader.Open());
            ASSERT_TRUE(reader.Execute("BEGIN;"));
            ASSERT_TRUE(reader.OpenRecordset("Select * From Log_Head").IsOpen());
        } else {
            calls.FailWhen(
                [&folder](const RecordingFileCalls::Call &call) {
                    return call.name == "fsync" && call.path == folder;
                },
                EIO);
        }
        Db db;
        ASSERT_TRUE(db.Open(store.Path(), 0));
        out = LogDeletion::DeleteLog(db, 1, seq);
    }
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.error.toStdString(),
              (failing == FailingStep::TheCommit ? store.Path() + ": database is locked"
                                                 : "The list of files to remove, " + Journal() +
                                                       ", could not be written: Input/output error")
                  .toStdString());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_EQ(StoreMark(), found.storeMarked ? 4711 : 0);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(kept));
    if (found.journal) {
        ASSERT_TRUE(QFile::exists(Journal()));
        EXPECT_EQ(Bytes(Journal()), *found.journal);
    } else {
        EXPECT_FALSE(QFile::exists(Journal()));
    }
    // Nothing else is left beside the store.
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files, QDir::Name).join(", ").toStdString(),
              found.journal ? "VQ3500.deletion, VQ3500.mdb" : "VQ3500.mdb");

    // The next start does with the journal what it would have done had the deletion never been asked for.
    const DeletionJournal::Outcome start = Start();
    EXPECT_EQ(!QFile::exists(kept), found.startRemovesKept);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(start.left.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Found, JournalAsFound,
    ::testing::Combine(
        ::testing::Values(
            FoundJournalCase{"None", std::nullopt, false, false},
            FoundJournalCase{"ThisStoresKeptEntry",
                             QByteArray("VQ3500 deletion journal\nmark 4711\n24/06/iv0.Dat\n"), true, true},
            FoundJournalCase{"ThisStoresWithABlankLine",
                             QByteArray("VQ3500 deletion journal\nmark 4711\n\n24/06/iv0.Dat\n"), true, true},
            FoundJournalCase{"AnotherStores",
                             QByteArray("VQ3500 deletion journal\nmark 4711\n24/06/iv0.Dat\n"), false, false},
            FoundJournalCase{"OfAnotherForm", QByteArray("notes of the user\r\n\0\xFF 24/06/iv0.Dat", 35),
                             false, false}),
        ::testing::Values(FailingStep::TheCommit, FailingStep::TheJournalsFolderSync)),
    [](const ::testing::TestParamInfo<std::tuple<FoundJournalCase, FailingStep>> &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == FailingStep::TheCommit
                                                                ? "_CommitFails"
                                                                : "_JournalsFolderSyncFails");
    });

// The journal cannot be put back as it was found: the box says so beside the deletion's own failure.
// The store's deletion did not commit, so the next start keeps the journal and removes nothing.
TEST_F(DeletionJournalTest, AJournalThatCannotBePutBackIsNamed)
{
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    const QString file = TrendFile("24/05/iv1.Dat");
    const QString kept = TrendFile("24/06/iv0.Dat");
    WriteJournal("24/06/iv0.Dat\n");
    LogDeletion::Outcome out;
    {
        Db reader;
        ASSERT_TRUE(reader.Open());
        ASSERT_TRUE(reader.Execute("BEGIN;"));
        ASSERT_TRUE(reader.OpenRecordset("Select * From Log_Head").IsOpen());
        RecordingFileCalls calls;
        int renames = 0;
        calls.FailWhen(
            [&](const RecordingFileCalls::Call &call) {
                return call.name == "rename" && call.path == Journal() && ++renames == 2; // the putting back
            },
            EACCES);
        Db db;
        ASSERT_TRUE(db.Open(store.Path(), 0));
        out = LogDeletion::DeleteLog(db, 1, seq);
    }
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.error.toStdString(),
              (store.Path() + ": database is locked\r\nThe list of files to remove, " + Journal() +
               ", could not be put back as it was: Permission denied")
                  .toStdString());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    const DeletionJournal::Outcome start = Start();
    EXPECT_EQ(start.keptBecause, "the database is not the one the deletion was made in");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(Journal()));
}

// A journal in place that cannot be read whole could not be put back should the deletion fail: the
// deletion is refused before anything changes, and the journal stays as it is.
struct UnreadableJournalCase {
    const char *name;
    std::function<void(const QString &journal)> make;
    int openError; // the system's answer to the journal's opening; 0: its own
    QString reason;
};

void PrintTo(const UnreadableJournalCase &c, std::ostream *os)
{
    *os << c.name;
}

class UnreadableJournal : public DeletionJournalTest,
                          public ::testing::WithParamInterface<UnreadableJournalCase>
{
};

TEST_P(UnreadableJournal, RefusesTheDeletion)
{
    const UnreadableJournalCase &c = GetParam();
    const qint32 seq = Log(1, "A", "S", "U", "05/24", "iv1");
    const QString file = TrendFile("24/05/iv1.Dat");
    c.make(Journal());
    const QFileInfo before(Journal());
    LogDeletion::Outcome out;
    {
        RecordingFileCalls calls;
        if (c.openError != 0)
            calls.FailWhen(
                [this](const RecordingFileCalls::Call &call) {
                    return call.name == "open" && call.path == Journal();
                },
                c.openError);
        Db db;
        ASSERT_TRUE(db.Open());
        out = LogDeletion::DeleteLog(db, 1, seq);
    }
    EXPECT_FALSE(out.stored);
    EXPECT_EQ(out.error.toStdString(), ("The list of files to remove that an earlier deletion left, " +
                                        Journal() + ", could not be read: " + c.reason)
                                           .toStdString());
    EXPECT_EQ(StoreRows::Count("Log_Head"), 1);
    EXPECT_TRUE(QFile::exists(file));
    const QFileInfo after(Journal());
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(
    Journals, UnreadableJournal,
    ::testing::Values(
        UnreadableJournalCase{"OpeningRefused",
                              [](const QString &journal) {
                                  QFile file(journal);
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  file.write("VQ3500 deletion journal\nmark 4711\n24/06/iv0.Dat\n");
                              },
                              EACCES, "Permission denied"},
        UnreadableJournalCase{"AFolderInItsPlace",
                              [](const QString &journal) { ASSERT_TRUE(QDir().mkpath(journal)); }, 0,
                              "it is no deletion journal of this program"},
        UnreadableJournalCase{"APipeInItsPlace",
                              [](const QString &journal) {
                                  ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
                              },
                              0, "it is no deletion journal of this program"},
        UnreadableJournalCase{"ALinkInItsPlace",
                              [](const QString &journal) {
                                  const QString elsewhere = QFileInfo(journal).path() + "/elsewhere.txt";
                                  QFile file(elsewhere);
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  file.write("VQ3500 deletion journal\nmark 4711\n24/06/iv0.Dat\n");
                                  ASSERT_TRUE(QFile::link(elsewhere, journal));
                              },
                              0, "it is no deletion journal of this program"},
        UnreadableJournalCase{"LargerThanAnyJournal",
                              [](const QString &journal) {
                                  QFile file(journal);
                                  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1)); // sparse: nothing written
                              },
                              0, "it is no deletion journal of this program"}),
    [](const ::testing::TestParamInfo<UnreadableJournalCase> &info) { return std::string(info.param.name); });

} // namespace
