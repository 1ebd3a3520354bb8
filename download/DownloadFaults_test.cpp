// The download road when the files refuse: an image file the download cannot blank or write, and what
// the information log, the serial log, the database and the instrument show afterwards.

#include "testsupport/shell/SequenceTestRig.h"

#include "core/DatabaseSchema.h"
#include "core/Db.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "download/DownloadPage.h"
#include "link/uclTnif.h"
#include "testsupport/EditionScope.h"
#include "testsupport/FailingFileCalls.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/RefusedAccess.h"
#include "testsupport/shell/ScreenshotTour.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace SequenceTest;

namespace
{

// What an earlier download of another instrument left in the work folder: five snap shots and six
// power events.
QByteArray OtherInstrumentsImage()
{
    LogImageBuilder image;
    for (int page = 0; page < 5; ++page) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = quint16(page + 1);
        shot.serialNo = "OTHER-0099";
        shot.date = LogImageBuilder::Date(2023, 11, 2, 10, page, 0);
        image.PutSnapShot(page, shot);
    }
    for (int block = 0; block < 6; ++block)
        image.PutPowerEvent(block, quint16(block + 1), LogImageBuilder::Date(2023, 11, 1, 9, block, 0), 1);
    return image.Bytes();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}


// The reads went on in memory and were proven: the memory's own logs are stored (never the file's), and the page
// says in red that the image file could not be written, with the system's reason, and that it does not hold the
// memory read, so a clear of this download is refused.
void ExpectMemoryStoredAndTheFileSaid(const Rig &r, const QString &reason)
{
    EXPECT_EQ(StoredLogs(r), SampleLogs) << StoredLogs(r).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.SerialCount("<<< Image file cannot be written: "), 1);
    ExpectRedLine(r, QStringLiteral("The memory image %1 could not be written: %2. It does not hold the memory this "
                                    "download read, so a Clear of this download will be refused, since the clear "
                                    "checks the logger against this file; and the file was to be the only copy on "
                                    "this PC of the log kinds a download does not store (alarm and trouble events, "
                                    "calibration history, trends). Make the file writable (room on the disk, nothing "
                                    "else standing in its place), then download the instrument again before clearing "
                                    "its logger.")
                         .arg(QDir::toNativeSeparators(r.w->ImageFilePath()), reason));
}

enum class Refusal { ReadOnlyFile, FullDisk };

struct StaleCase {
    Refusal refusal;
    bool completelyRead;
};

class StaleImage : public ::testing::TestWithParam<StaleCase>
{
  protected:
    Rig r;
};

// A download that cannot blank the image file must not take the earlier download's image for the
// connected instrument's memory: it reads the memory into memory, proves it and stores its logs, and the file
// keeps what it held.
TEST_P(StaleImage, IsNotDecodedAndTheMemoryReadIsStored)
{
    const StaleCase c = GetParam();
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    Globals::Settings.CompletelyRead = c.completelyRead;
    const QString image = r.w->ImageFilePath();
    const QByteArray stale = OtherInstrumentsImage();
    ASSERT_TRUE(WriteFile(image, stale));

    FileSizeLimit limit;
    // File modes bind only a normal account: for root the system's refusal is played, and must be met.
    std::optional<RefusedAccess> asRoot;
    if (c.refusal == Refusal::ReadOnlyFile) {
        ASSERT_TRUE(QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        if (geteuid() == 0)
            asRoot.emplace(RefusedAccess::Kind::ReadOnly, image);
    }
    else
        ASSERT_TRUE(limit.set(SimInstrument::MemorySize / 2)); // half an image fits, a whole one not

    r.w->downloadPage()->cmdDown[0]->click();

    const bool fullDisk = c.refusal == Refusal::FullDisk;
    ExpectMemoryStoredAndTheFileSaid(r,
                                     fullDisk ? QStringLiteral("File too large") : QStringLiteral("Permission denied"));
    EXPECT_EQ(Count(r, "Select Count(*) As N From Log_Head Where SerialNo = ?", {"OTHER-0099"}), 0)
        << "nothing of the earlier image";
    if (asRoot) {
        EXPECT_GT(asRoot->Refusals(), 0);
    }
    if (fullDisk) {
        EXPECT_EQ(r.SerialCount(QStringLiteral("<<< Image file cannot be written: %1 (File too large) >>>").arg(image)), 1)
            << "the system's reason is said with the file";
    }
    if (!c.completelyRead) {
        EXPECT_TRUE(r.Image() == stale) << "a failed blanking leaves the earlier image as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, StaleImage,
                         ::testing::Values(StaleCase{Refusal::ReadOnlyFile, false},
                                           StaleCase{Refusal::ReadOnlyFile, true},
                                           StaleCase{Refusal::FullDisk, false},
                                           StaleCase{Refusal::FullDisk, true}),
                         [](const ::testing::TestParamInfo<StaleCase> &info) {
                             return std::string(info.param.refusal == Refusal::FullDisk ? "FullDisk" : "ReadOnly") +
                                    (info.param.completelyRead ? "WholeMemory" : "UsedAreas");
                         });

// A block that cannot be written into the image: the read goes on in memory and its logs are stored, but the
// file does not hold the memory proven, so the automatic mode does not clear the logger.
TEST(ImageBlockWrite, AFailedBlockWriteStoresTheLogsAndKeepsTheLogger)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    FileSizeLimit limit;
    // Once the image is blanked, writes from block 0180 (the snap shots' first) on fail; the serial log and the
    // database stay below that.
    constexpr qint64 Block0180 = 0x180 * 512;
    QObject::connect(&r.sim, &SimInstrument::requestReceived, &r.sim, [&limit](const QByteArray &request) {
        if (request == "EP,R,0000")
            limit.set(Block0180);
    });
    ASSERT_TRUE(r.Connect());

    EXPECT_EQ(r.RequestCount("XC,W,"), 0) << "the logger is not cleared";
    EXPECT_EQ(r.sim.memory(), memory);
    EXPECT_EQ(r.SerialCount("---Automatic Mode Failed Finished---"), 1);
    ExpectInfoInOrder(r, {{5411, Red}});
    ExpectMemoryStoredAndTheFileSaid(r, QStringLiteral("File too large"));
}

// What the page says of the image file on a full disk, in either edition (%1: the file).
const char ImageNotWrittenOnAFullDisk[] =
    "The memory image %1 could not be written: No space left on device. It does not hold the memory "
    "this download read, so a Clear of this download will be refused, since the clear checks the logger "
    "against this file; and the file was to be "
    "the only copy on this PC of the log kinds a download does not store (alarm and trouble events, "
    "calibration history, trends). Make the file writable (room on the disk, nothing else standing "
    "in its place), then download the instrument again before clearing its logger.";
const char ImageNotWrittenOnAFullDiskJapanese[] =
    "メモリイメージ %1 を書き込めませんでした: No space left on device。"
    "このファイルはこのダウンロードで読んだメモリを含まず、データ消去はロガーをこのファイルと照合するため、このダウンロードのデータ消去は拒否されます。"
    "また、このファイルは、ダウンロードで保存しないログ (アラームとトラブルのイベント、校正履歴、トレンド) "
    "のこの PC 上の唯一のコピーとなるはずのものでした。ファイルを書き込めるようにしてから "
    "(ディスクの空きを作り、その場所にあるものを移して)、ロガーを消去する前にもう一度ダウンロードしてください。";

// A full disk where the serial log, which would say why, cannot be written either: the Download page names the
// image file and the system's reason, in the edition in use; the logs proven in memory are stored.
struct FullDiskCase {
    const char *name;
    qint64 bytesThatFit; // the blank image is 524,288 bytes
    bool japanese;
    const char *line; // %1: the image file
};

void PrintTo(const FullDiskCase &c, std::ostream *out)
{
    *out << c.name;
}

class FullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

TEST_P(FullDisk, TheDownloadPageNamesTheImageAndTheReason)
{
    const FullDiskCase &c = GetParam();
    Rig r; // in the English edition
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    EditionScope edition(c.japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                    : QLocale(QLocale::English, QLocale::UnitedStates));
    {
        FailingFileCalls full(FailingFileCalls::Call::Write, ENOSPC, c.bytesThatFit);
        r.w->downloadPage()->cmdDown[0]->click();
    }
    const QString expected = QString::fromUtf8(c.line).arg(QDir::toNativeSeparators(r.w->ImageFilePath()));
    const QList<InfoLine> lines = r.InfoLines();
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].text == expected)
            at = i;
    ASSERT_GE(at, 0) << Dump(lines).toStdString();
    EXPECT_EQ(lines[at].colour, Red);
    ScreenshotTour::Grab(r.w.get(), QStringLiteral("download-image-not-written-%1").arg(c.name));
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "the memory read and proven is stored";
}

INSTANTIATE_TEST_SUITE_P(
    Editions, FullDisk,
    ::testing::Values(FullDiskCase{"BlankImageEnglish", 0, false,
                                   ImageNotWrittenOnAFullDisk},
                      FullDiskCase{"MidImageEnglish", SimInstrument::MemorySize + 700, false,
                                   ImageNotWrittenOnAFullDisk},
                      FullDiskCase{"BlankImageJapanese", 0, true,
                                   ImageNotWrittenOnAFullDiskJapanese},
                      FullDiskCase{"MidImageJapanese", SimInstrument::MemorySize + 700, true,
                                   ImageNotWrittenOnAFullDiskJapanese}),
    [](const ::testing::TestParamInfo<FullDiskCase> &info) { return std::string(info.param.name); });

// An instrument without a gas definition has an empty gas name and unit: the latest calibration row
// holds them as empty texts, not as NULL.
TEST(StoredTexts, AnUndefinedGasIsStoredAsEmptyTexts)
{
    Rig r;
    ASSERT_TRUE(r.started);
    r.sim.gasDefinition = QStringLiteral("*************************");
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[1]->click();
    ExpectInfoInOrder(r, {{5414, Green}, {5415, Green}});

    const DbRecordSet row = r.Query(
        "Select Gas1Name Is Null As NameMissing, Gas1Name, Gas1Unit Is Null As UnitMissing, Gas1Unit "
        "From cLatestHist Where SerialNo = ?",
        {r.sim.serialNo});
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.IntField("NameMissing", -1), 0);
    EXPECT_EQ(row.IntField("UnitMissing", -1), 0);
    EXPECT_EQ(row.TextField("Gas1Name", "NULL"), "");
    EXPECT_EQ(row.TextField("Gas1Unit", "NULL"), "");
}

mode_t FileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The database the program makes at its first start has the mode the user's umask gives, like the
// image file and the serial log it writes.
TEST(FileModes, TheDatabaseFollowsTheUmaskLikeEveryOtherFile)
{
    struct UmaskPin {
        mode_t saved = ::umask(0027);
        ~UmaskPin() { ::umask(saved); }
    } pin;
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    ASSERT_NO_FATAL_FAILURE(ExpectSampleStored(r));
    EXPECT_EQ(FileMode(Globals::DatabasePath), mode_t(0640));
    EXPECT_EQ(FileMode(r.w->ImageFilePath()), mode_t(0640));
    EXPECT_EQ(FileMode(uclTnif::SerialLogPath()), mode_t(0640));
}

} // namespace

namespace
{

struct UnopenableCase {
    const char *name;
    std::function<bool(const QString &path)> spoil; // makes the database at path unopenable
    const char *reason;                             // part of the reason the box names
    QList<int> failedImports;                       // the imports that cannot store
};

class UnopenableDatabase : public ::testing::TestWithParam<UnopenableCase>
{
};

// A database that cannot be used is named once, at start, with the reason; the download commands
// then say they could not store, and no green line says otherwise.
TEST_P(UnopenableDatabase, IsNamedOnceAndTheDownloadSaysItCouldNotStore)
{
    const UnopenableCase &c = GetParam();
    QString path;
    Rig r({false, false, false}, Rig::Line::Memory, [&](const QString &folder) {
        path = QDir(folder).filePath(QStringLiteral("VQ3500.mdb"));
        ASSERT_TRUE(c.spoil(path));
    });
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.prompts.boxes.size(), 1);
    EXPECT_EQ(r.prompts.boxes[0].title, "Database Error");
    EXPECT_TRUE(r.prompts.boxes[0].text.contains(path)) << r.prompts.boxes[0].text.toStdString();
    EXPECT_TRUE(r.prompts.boxes[0].text.contains(QLatin1String(c.reason))) << r.prompts.boxes[0].text.toStdString();

    ASSERT_TRUE(r.Connect());
    r.w->downloadPage()->cmdDown[0]->click();
    for (int failed : c.failedImports) {
        ExpectInfoInOrder(r, {{failed, Red}});
        EXPECT_FALSE(r.InfoTexts().contains(Rig::Text(failed - 1))) << "no Complete line beside " << failed;
    }
    EXPECT_EQ(r.prompts.boxes.size(), 1) << "named once, not at every command";
}

bool NotADatabase(const QString &path)
{
    return WriteFile(path, QByteArray(4096, 'x'));
}

bool TableMissing(const QString &path)
{
    if (!modMain::CreateDatabaseFile(path))
        return false;
    Db db;
    return db.Open(path) && db.Execute(QStringLiteral("Drop Table Power_Event"));
}

bool FolderInItsPlace(const QString &path)
{
    return QDir().mkpath(path);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnopenableDatabase,
    ::testing::Values(UnopenableCase{"NotADatabase", NotADatabase, "not a database", {5470, 5460}},
                      UnopenableCase{"TableMissing", TableMissing, "Power_Event", {5460}},
                      UnopenableCase{"FolderInItsPlace", FolderInItsPlace, "it is a folder", {5470, 5460}}),
    [](const ::testing::TestParamInfo<UnopenableCase> &info) { return std::string(info.param.name); });

} // namespace
