// A store SQLite opens is the program's to open, whatever a crash, a full disk or a copy left of its file: a
// hot journal beside a file cut short or extended partway, bytes after the last page, page 1 torn with its
// journal beside it, a write-ahead log beside a file extended partway, file format versions 0. The start
// says nothing of it, the journal is played back (not left, not removed unplayed) and a download into the
// store of an earlier download stores its logs.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "testsupport/SeedStore.h"
#include "testsupport/SimInstrument.h"
#include "testsupport/StoreDamage.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace SequenceTest;

namespace
{

QString CrashedStorePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
}

// The store of an earlier download of the simulated instrument's sample, as the program stores one.
void StoreAnEarlierDownload(const QString &folder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString image = QDir(scratch.path()).filePath(QStringLiteral("VQ3500.DAT"));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(SampleImage()), SampleImage().size());
    file.close();
    const SimInstrument instrument;
    const SeedStore::Outcome out =
        SeedStore::ImportImage(folder, image, {instrument.serialNo, instrument.stationId, instrument.userId});
    ASSERT_TRUE(out.ok) << out.why.toStdString();
}

QByteArray StoreFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

bool ChangedStoreBytes(const QString &store, const std::function<void(QByteArray &)> &change)
{
    QFile file(store);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    change(bytes);
    return file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size();
}

struct CrashedStoreCase {
    const char *name;
    std::function<bool(const QString &store)> leave;
    // The rows of the crash's own table once SQLite has acted on what stands beside the store: none where a
    // journal undid the unfinished transaction (its table gone), 40 where a write-ahead log held it committed.
    qint64 crashRows;
};

void PrintTo(const CrashedStoreCase &c, std::ostream *out)
{
    *out << c.name;
}

class CrashedStore : public ::testing::TestWithParam<CrashedStoreCase>
{
};

qint64 CrashRows(Db &db)
{
    if (!db.HasTable(QStringLiteral("CrashFill")))
        return 0;
    return db.OpenRecordset(QStringLiteral("Select Count(*) As N From CrashFill")).IntField(QStringLiteral("N"), -1);
}

TEST_P(CrashedStore, IsOpenedAndTakesADownload)
{
    const CrashedStoreCase &c = GetParam();
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_NO_FATAL_FAILURE(StoreAnEarlierDownload(folder));
        ASSERT_TRUE(c.leave(CrashedStorePath(folder)));
    });
    ASSERT_TRUE(r.started);
    const QString store = CrashedStorePath(r.dir.path());

    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    ExpectNoLineIn(r, Red);
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-journal"))) << "played back at the start";
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "the earlier download's logs";

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectNoLineIn(r, Red);
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "stored once: the earlier download's and this one's are the same";
    Db db;
    ASSERT_TRUE(db.Open(store)) << db.LastError().toStdString();
    const DbRecordSet check = db.OpenRecordset(QStringLiteral("PRAGMA integrity_check;"));
    ASSERT_TRUE(check.IsOpen()) << check.Error().toStdString();
    EXPECT_EQ(check.TextAt(0), QStringLiteral("ok"));
    EXPECT_EQ(CrashRows(db), c.crashRows);
}

bool Crashed(const QString &store, StoreDamage::Crash crash)
{
    return StoreDamage::LeaveCrashed(store, crash);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CrashedStore,
    ::testing::Values(
        CrashedStoreCase{"AHotJournalBesideAFileCut1000BytesShort",
                         [](const QString &s) { return Crashed(s, StoreDamage::Crash::HotJournalCutShort); }, 0},
        CrashedStoreCase{"AHotJournalBesideAFileExtended1000Bytes",
                         [](const QString &s) { return Crashed(s, StoreDamage::Crash::HotJournalExtended); }, 0},
        CrashedStoreCase{"PageOneTornWithItsJournalBeside",
                         [](const QString &s) { return Crashed(s, StoreDamage::Crash::HotJournalPageOneTorn); }, 0},
        CrashedStoreCase{"AWriteAheadLogBesideAFileExtended1000Bytes",
                         [](const QString &s) { return Crashed(s, StoreDamage::Crash::WriteAheadLogExtended); }, 40},
        CrashedStoreCase{"100BytesAfterTheLastPage",
                         [](const QString &s) {
                             return ChangedStoreBytes(s, [](QByteArray &b) { b.append(QByteArray(100, '\x5a')); });
                         },
                         0},
        CrashedStoreCase{"1000BytesAfterTheLastPage",
                         [](const QString &s) {
                             return ChangedStoreBytes(s, [](QByteArray &b) { b.append(QByteArray(1000, '\x5a')); });
                         },
                         0},
        CrashedStoreCase{"FileFormatVersions0",
                         [](const QString &s) {
                             return ChangedStoreBytes(s, [](QByteArray &b) {
                                 b[18] = 0;
                                 b[19] = 0;
                             });
                         },
                         0}),
    [](const ::testing::TestParamInfo<CrashedStoreCase> &info) { return std::string(info.param.name); });

// A store killed while storing whose hot journal would write over it a page 1 SQLite refuses: the file alone reads as
// a store, but SQLite would play the journal back into it and remove the journal. Neither the start nor a download
// hands it to SQLite: both files keep their bytes, and the start says the file is no database, naming the journal.
TEST(CrashedStoreWithAJournalThatUnmakesIt, IsLeftWithItsJournal)
{
    QByteArray store;
    QByteArray journal;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_NO_FATAL_FAILURE(StoreAnEarlierDownload(folder));
        const QString path = CrashedStorePath(folder);
        ASSERT_TRUE(StoreDamage::LeaveCrashedWithAJournalThatUnmakesIt(path));
        store = StoreFileBytes(path);
        journal = StoreFileBytes(path + QStringLiteral("-journal"));
    });
    ASSERT_TRUE(r.started);
    const QString path = CrashedStorePath(r.dir.path());
    const QString beside = path + QStringLiteral("-journal");
    EXPECT_EQ(r.prompts.BoxTexts(),
              QStringList({"The database cannot be opened: " + path + "\r\nThe file is not a database. It and " + beside +
                           " beside it were left as they are, as " + beside +
                           " may hold the database's last changes. Put back a copy of the database you trust, or move "
                           "both away to have a new, empty database made at the next start.\r\nDownloaded data cannot "
                           "be stored until it can be opened."}));
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[2]->click();
    EXPECT_TRUE(StoreFileBytes(path) == store) << "the store keeps its bytes";
    EXPECT_TRUE(StoreFileBytes(beside) == journal) << "the journal keeps its bytes";
}

// A write version above 2 is one SQLite reads but will not write: the store is opened, its logs shown, and
// the start says it may only be read; a download's logs are not stored, said so, and the file keeps its bytes.
TEST(CrashedStoreOfANewerWriteVersion, IsOpenedToBeReadOnly)
{
    QByteArray before;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        ASSERT_NO_FATAL_FAILURE(StoreAnEarlierDownload(folder));
        ASSERT_TRUE(ChangedStoreBytes(CrashedStorePath(folder), [&](QByteArray &b) {
            b[18] = 3;
            before = b;
        }));
    });
    ASSERT_TRUE(r.started);
    const QString store = CrashedStorePath(r.dir.path());
    EXPECT_EQ(r.prompts.BoxTexts(), QStringList());
    const QString why = QStringLiteral(
        "its header gives the write version 3, which the SQLite of this program does not write (it writes versions 1 "
        "and 2), so SQLite opens it to be read only. Put back a copy of the database you trust that this program "
        "wrote, or have the program that wrote it save it in version 1 or 2.");
    const QString readOnly = QStringLiteral("The database %1 may only be read: %2 Until then downloaded logs cannot be "
                                            "stored in it; the logs it holds can be viewed.")
                                 .arg(QDir::toNativeSeparators(store), why);
    EXPECT_EQ(r.InfoTexts().count(readOnly), 1) << r.InfoTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(StoredLogs(r), SampleLogs);

    // A download is refused before anything is asked of the logger: its memory is not read for nothing.
    ASSERT_TRUE(r.Connect());
    const int requests = r.Requests().size();
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectRedLine(r, QStringLiteral("The memory of the instrument was not read, since the database %1 may only be "
                                    "read and could store none of its logs: %2 Nothing was asked of the logger, "
                                    "which keeps its logs.")
                         .arg(QDir::toNativeSeparators(store), why));
    EXPECT_EQ(r.RequestCount("EP,R,"), 0) << "no block asked";
    EXPECT_EQ(r.Requests().size(), requests) << "nothing asked of the instrument";
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the store keeps its bytes";
    EXPECT_EQ(StoredLogs(r), SampleLogs);
}

} // namespace
