// A download's logs go into the store in one commit per importer, each log still whole: the disk is
// synced as often for a full logger as for three logs, a log the store refuses is undone alone while
// the others are stored, a log met earlier in the same batch counts as stored, and nothing of a batch is
// on disk before its commit, whether the program is killed or the disk is full.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/Globals.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/UnstoredDownloads.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/StoreCallRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace SequenceTest;

namespace
{

const QString UnstoredClearQuestion =
    QStringLiteral("The last download was not stored: the logger holds the only copy of its "
                   "logs.\r\nVQ-3500 Data clear\r\nReady?");

void DownloadLoggerData(Rig &r)
{
    r.w->downloadPage()->cmdDown[2]->click();
}

QString LogsNotStoredLine(int notStored, int read, const QString &reason)
{
    return QStringLiteral("%1 of the %2 logs read were not stored: %3: %4")
        .arg(notStored)
        .arg(read)
        .arg(Globals::DatabasePath, reason);
}

QByteArray MarkBesideTheStore()
{
    QFile record(Globals::DatabasePath.chopped(4) + QStringLiteral(".unstored"));
    return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray("<none>");
}

struct SyncCase {
    const char *name;
    int snapShots;
    int powerEvents;
};

void PrintTo(const SyncCase &c, std::ostream *out)
{
    *out << c.name;
}

class SyncsOfADownload : public ::testing::TestWithParam<SyncCase>
{
};

// Two commits (the snap shots', the power events'), each syncing the journal twice, the store once and
// the folder after the journal's removal: 8 syncs whatever the logger holds. One commit per log made
// 4 syncs a log (1,028 for the full logger).
TEST_P(SyncsOfADownload, AreThoseOfTwoCommitsWhateverTheLoggerHolds)
{
    const SyncCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(LoggerImage(c.snapShots, c.powerEvents));
    ASSERT_TRUE(r.Connect());
    StoreCallRecorder recorder;
    ASSERT_TRUE(recorder.Active());

    DownloadLoggerData(r);

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), c.snapShots);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), c.powerEvents);
    ExpectInfoInOrder(r, {{5469, Green}, {5459, Green}});
    EXPECT_LE(recorder.Syncs(Globals::DatabasePath), 8)
        << recorder.Describe(Globals::DatabasePath).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Loggers, SyncsOfADownload,
                         ::testing::Values(SyncCase{"ThreeSnapShots", 3, 4},
                                           SyncCase{"FullLogger", FullSnapShots, FullPowerEvents}),
                         [](const ::testing::TestParamInfo<SyncCase> &info) {
                             return std::string(info.param.name);
                         });

// The store refuses the ninth of sixteen snap shots at its second row (a damaged page, a rule of the
// store): its Log_Head row, written first, is undone with it, and the fifteen others and the power
// events are stored; the page counts the one log not stored, and the instrument stays marked.
TEST(StoreBatch, ALogRefusedInTheMiddleIsUndoneAloneAndTheOthersAreStored)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(LoggerImage(16, SamplePowerEvents));
    ASSERT_TRUE(r.Connect());
    {
        // The ninth page's date: 2024-05-01 08:10:00.
        Db store;
        ASSERT_TRUE(store.Open(Globals::DatabasePath) &&
                    store.Execute(
                        QStringLiteral("Create Trigger RefuseNinth Before Insert On SnapShot When NEW.Dates "
                                       "Between 45413.3402 And 45413.3403 Begin Select RAISE(ABORT, "
                                       "'page refused'); End;")))
            << store.LastError().toStdString();
    }

    DownloadLoggerData(r);

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 15);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 11"), 15);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Dates Between 45413.3402 And 45413.3403"), 0)
        << "the refused log's Log_Head row stayed";
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), SamplePowerEvents);
    const QStringList notStored = r.InfoTexts().filter(QStringLiteral("logs read were not stored"));
    ASSERT_EQ(notStored.size(), 1) << Dump(r.InfoLines()).toStdString();
    EXPECT_TRUE(notStored[0].startsWith(QStringLiteral("1 of the 16 logs read were not stored: ") +
                                        Globals::DatabasePath))
        << notStored[0].toStdString();
    EXPECT_TRUE(notStored[0].contains(QStringLiteral("page refused"))) << notStored[0].toStdString();
    EXPECT_EQ(r.SerialCount("<<< Not stored: "), 1);
    ExpectInfoInOrder(r, {{5468, Green}, {5470, Red}, {5458, Green}, {5459, Green}});
    EXPECT_TRUE(MarkBesideTheStore().contains("serial " + r.sim.serialNo.toLatin1()));
}

// A snap shot and a power event the logger holds twice (the same identity and time): the second is
// found stored by the first, written earlier in the same uncommitted batch, so it is stored once and
// counts as stored; the download is stored whole and ends the mark.
TEST(StoreBatch, ALogStoredEarlierInTheSameBatchCountsAsStored)
{
    Rig r;
    ASSERT_TRUE(r.started);
    LogImageBuilder image;
    LogImageBuilder::SnapShot shot;
    shot.date = LogImageBuilder::Date(2024, 6, 3, 9, 15, 0);
    image.PutSnapShot(0, shot).PutSnapShot(1, shot);
    const QByteArray on = LogImageBuilder::Date(2024, 6, 3, 8, 0, 0);
    image.PutPowerEvent(0, 1, on, 1).PutPowerEvent(1, 1, on, 1);
    r.sim.setMemory(image.Bytes());
    ASSERT_TRUE(r.Connect());

    DownloadLoggerData(r);

    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 1);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 11"), 1);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), 1);
    ExpectInfoInOrder(r, {{5469, Green}, {5459, Green}});
    EXPECT_TRUE(r.InfoTexts().filter(QStringLiteral("logs read were not stored")).isEmpty())
        << Dump(r.InfoLines()).toStdString();
    EXPECT_EQ(MarkBesideTheStore(), "VQ3500 downloads not stored\n");
    EXPECT_EQ(UnstoredDownloads([] { return Globals::DatabasePath; }).BeforeClear(r.sim.serialNo).kind,
              UnstoredDownloads::Knowledge::Kind::NothingKept);
}

// The program killed (SIGKILL, no clean-up) as the snap shots' commit begins, at its first sync. It runs
// in a child process of this test program (started with the mark below), whose temporary folders lie
// in one of this test's; it names its work folder before the download.
constexpr char KilledChildMark[] = "VQ3500_STORE_KILLED_AT_COMMIT";
const QString WorkFolderSaid = QStringLiteral("work folder: ");

// The child's part: never returns.
[[noreturn]] void DownloadKilledAsTheCommitBegins()
{
    Rig r;
    r.sim.setMemory(LoggerImage(16, SamplePowerEvents));
    if (!r.started || !r.Connect())
        std::_Exit(3);
    std::printf("%s%s\n", qPrintable(WorkFolderSaid), qPrintable(r.dir.path()));
    std::fflush(stdout);
    StoreCallRecorder recorder;
    const QString store = Globals::DatabasePath;
    recorder.Watch([&store](const StoreCallRecorder::Call &call) {
        if (call.kind == StoreCallRecorder::Call::Kind::Sync && call.path.startsWith(store))
            ::raise(SIGKILL);
    });
    DownloadLoggerData(r);
    std::_Exit(4); // the store was never synced
}

// Every file and folder under `from` (hidden ones included) copied into `to`.
bool CopiedTree(const QString &from, const QString &to)
{
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(entry.filePath()));
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// What the killed child left: the journal beside the store, which holds nothing of the download once it
// is opened again; the mark, which the next start reads as the logger holding logs not stored (its clear,
// with no download of this start to check the logger against, is refused before any question); and the
// next download stores the whole batch and ends the mark.
TEST(StoreBatch, AKillBeforeTheCommitLeavesNoLogOfTheBatchAndTheMark)
{
    if (qEnvironmentVariableIsSet(KilledChildMark))
        DownloadKilledAsTheCommitBegins();
    QTemporaryDir childTemp;
    ASSERT_TRUE(childTemp.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *sharding : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(sharding));
    env.insert(QString::fromLatin1(KilledChildMark), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), childTemp.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=StoreBatch.AKillBeforeTheCommitLeavesNoLogOfTheBatchAndTheMark")});
    // The child ends by itself; the bound only keeps a hung child from holding the suite for ever.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
    const qsizetype said = output.indexOf(WorkFolderSaid);
    ASSERT_GE(said, 0) << output.toStdString();
    const QString childFolder = output.mid(said + WorkFolderSaid.size()).section(QLatin1Char('\n'), 0, 0);

    bool journalLeft = false;
    bool copied = false;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        journalLeft = QFileInfo::exists(QDir(childFolder).filePath(QStringLiteral("VQ3500.mdb-journal")));
        copied = CopiedTree(childFolder, folder);
    });
    ASSERT_TRUE(copied);
    EXPECT_TRUE(journalLeft) << "killed inside the commit";
    ASSERT_TRUE(r.started);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_TRUE(MarkBesideTheStore().contains("serial " + r.sim.serialNo.toLatin1()));

    r.sim.setMemory(LoggerImage(16, SamplePowerEvents));
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(UnstoredDownloads([] { return Globals::DatabasePath; }).BeforeClear(r.sim.serialNo).kind,
              UnstoredDownloads::Knowledge::Kind::NotStored);
    r.w->downloadPage()->cmdDown[1]->click(); // Instrument Information
    const qsizetype asked = r.prompts.boxes.size();
    r.w->downloadPage()->cmdDown[3]->click(); // Clear Logger Data
    EXPECT_EQ(r.prompts.boxes.size(), asked) << "refused before any question";
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.InfoTexts().contains(
        "The logger was not cleared: no download on this connection read the memory of VQ35-0001234 whole, so "
        "there is nothing to check it against before the clear, and nothing was sent to it. Download it, then "
        "clear it."))
        << Dump(r.InfoLines()).toStdString();
    DownloadLoggerData(r);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 16);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Power_Event"), SamplePowerEvents);
    EXPECT_EQ(MarkBesideTheStore(), "VQ3500 downloads not stored\n");
    EXPECT_EQ(UnstoredDownloads([] { return Globals::DatabasePath; }).BeforeClear(r.sim.serialNo).kind,
              UnstoredDownloads::Knowledge::Kind::NothingKept);
}

// A disk that fills during the snap shots' batch fails the whole batch: none of its logs is stored,
// not even the first ones, which the store's pages took without growing (a commit per log kept those),
// all are counted not stored with the store's reason, and the instrument stays marked. The disk is full
// at the store's size from the first try on, once the memory image is written; the store reads the
// file-size ceiling that stands in for it as an I/O error (a full disk reads "database or disk is full").
TEST(StoreBatch, AFullDiskFailsTheWholeBatch)
{
    constexpr int Shots = 64;
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.setMemory(LoggerImage(Shots, SamplePowerEvents));
    ASSERT_TRUE(r.Connect());
    FileSizeLimit disk;
    bool limited = false;
    r.w->sequences().setBeforeStoreTry([&] {
        if (!limited)
            limited = disk.set(QFileInfo(Globals::DatabasePath).size());
    });

    DownloadLoggerData(r);
    r.w->sequences().setBeforeStoreTry({});

    ASSERT_TRUE(limited);
    EXPECT_EQ(Count(r, "Select Count(*) As N From SnapShot"), 0);
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where Types = 11"), 0);
    EXPECT_TRUE(r.InfoTexts().contains(LogsNotStoredLine(Shots, Shots, QStringLiteral("disk I/O error"))))
        << Dump(r.InfoLines()).toStdString();
    EXPECT_TRUE(MarkBesideTheStore().contains("serial " + r.sim.serialNo.toLatin1()));
    // The memory was read whole and proven on this connection: the clear may go on, and its question warns
    // that the logger holds the only copy, No by default (the disk still full).
    r.w->downloadPage()->cmdDown[1]->click(); // Instrument Information, which offers the clear
    const UserPrompts::Box asked = ClearAnsweredNo(r);
    EXPECT_EQ(asked.text.toStdString(), UnstoredClearQuestion.toStdString());
    EXPECT_EQ(asked.defaultButton, QMessageBox::No);
    EXPECT_EQ(r.RequestCount("XC,"), 0);
}

} // namespace
