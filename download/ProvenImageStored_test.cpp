// From its first read to the store a download works on the bytes its reads brought, held in memory; the image
// file is written from the bytes proven, for the user and for a later clear, and never read back. Another
// program of the user's account (a backup restoring the file, a sync tool, an editor) that writes the file
// while an automatic run with its clear goes on changes nothing of what is stored, nor of a second run and its
// clear: the store holds the memory's logs.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadSequences.h"

#include "testsupport/FailingFileCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

using namespace SequenceTest;

namespace
{
// The sample with the first snap shot's reading and the first power event's state changed by one bit each
// (page 0 of block 0180, its reading at byte 192; block 0000, its state at byte 8).
QByteArray SampleWrittenOver()
{
    QByteArray image = SampleImage();
    image[0x30000 + 192] = char(image[0x30000 + 192] ^ 0x01);
    image[8] = char(image[8] ^ 0x01);
    return image;
}

struct WrittenOverCase {
    const char *name;
    // Arranges `writeOver` to run at its moment of the run.
    std::function<void(Rig &, std::function<void()> writeOver)> at;
    // The file the clear checks is the one the proof wrote, so the first run clears the logger; written over
    // after that, the clear is refused and the logger kept.
    bool clearedByTheFirstRun;
};

void PrintTo(const WrittenOverCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImageFileWrittenOver : public ::testing::TestWithParam<WrittenOverCase>
{
};

// The serial-number questions of the automatic run before the one after the proof's read: the identity's, the
// one before the memory, the one after its first read.
constexpr int QuestionAfterTheProof = 4;
} // namespace

TEST_P(ImageFileWrittenOver, TheStoreHoldsTheMemorysLogs)
{
    const WrittenOverCase &c = GetParam();
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    bool written = false;
    c.at(r, [&r, &written] {
        QFile file(r.w->ImageFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(SampleWrittenOver()), SimInstrument::MemorySize);
        written = true;
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ASSERT_TRUE(written);
    EXPECT_EQ(StoredLogs(r), SampleLogs) << StoredLogs(r).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.RequestCount("EP,R,"), 2 * SampleBlockRequests.size() + SamplePauseBlockRequests)
        << "two reads agreed";
    if (c.clearedByTheFirstRun) {
        EXPECT_TRUE(r.Image() == memory) << "the image file written with the image proven";
        EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
    } else {
        EXPECT_TRUE(r.sim.memory() == memory) << "the logger kept";
    }

    // The next run of the same instrument, nothing written over: its logs are skipped as stored, and cleared.
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));
    EXPECT_EQ(StoredLogs(r), SampleLogs) << "after a second run and its clear: "
                                         << StoredLogs(r).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF))) << "cleared";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ImageFileWrittenOver,
    ::testing::Values(
        // Between the first read and the proof's: the reads are compared as they came, not as the file holds
        // them, so they agree at once.
        WrittenOverCase{"BeforeTheProofsRead",
                        [](Rig &r, std::function<void()> writeOver) {
                            r.OnInfoLine(QStringLiteral("The memory of VQ35-0001234 is read again, the other way "
                                                        "round, to check the first read before its logs are stored."),
                                         std::move(writeOver));
                        },
                        true},
        // After the proof's read, while the serial number is asked: the file is written anew with what was proven.
        WrittenOverCase{"AfterTheProofsRead",
                        [](Rig &r, std::function<void()> writeOver) {
                            r.OnRequest("IN,R,", QuestionAfterTheProof, std::move(writeOver));
                        },
                        true},
        WrittenOverCase{"BeforeTheSnapShotsAreDecoded",
                        [](Rig &r, std::function<void()> writeOver) {
                            r.OnInfoLine(Rig::Text(5467), std::move(writeOver));
                        },
                        false},
        WrittenOverCase{"BeforeThePowerEventsAreDecoded",
                        [](Rig &r, std::function<void()> writeOver) {
                            r.OnInfoLine(Rig::Text(5457), std::move(writeOver));
                        },
                        false}),
    [](const auto &info) { return std::string(info.param.name); });

// The image file cannot be written with the image proven (a folder took its name as the proof's read started, or
// once the reads were done): the proof's reads are held in memory, so the logs are stored from memory all the
// same, the page says in red that the file could not be written, and the clear, which checks the file, is
// refused: the logger is kept.
namespace
{
struct FolderCase {
    const char *name;
    // Arranges `makeFolder` to run at its moment of the run.
    std::function<void(Rig &, std::function<void()> makeFolder)> at;
};

void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImageFileNotWrittenAfterTheProof : public ::testing::TestWithParam<FolderCase>
{
};
} // namespace

TEST_P(ImageFileNotWrittenAfterTheProof, TheLogsAreStoredAndTheLoggerKept)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QByteArray memory = r.sim.memory();
    const QString path = r.w->ImageFilePath();
    bool made = false;
    GetParam().at(r, [&path, &made] {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkdir(path));
        made = true;
    });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    ASSERT_TRUE(made);
    EXPECT_EQ(StoredLogs(r), SampleLogs) << StoredLogs(r).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(r.RequestCount("EP,R,"), 2 * SampleBlockRequests.size() + SamplePauseBlockRequests)
        << "two reads agreed";
    ExpectRedLine(r, QStringLiteral(
                         "The memory image %1 could not be written: Is a directory. It does not hold the memory this "
                         "download read, so a Clear of this download will be refused, since the clear checks the "
                         "logger against this file; and the file was to be the "
                         "only copy on this PC of the log kinds a download does not store (alarm and trouble events, "
                         "calibration history, trends). Make the file writable (room on the disk, nothing else "
                         "standing in its place), then download the instrument again before clearing its logger.")
                         .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(r.RequestCount("XC,"), 0);
    EXPECT_TRUE(r.sim.memory() == memory) << "the logger kept";
}

// The image file cannot be written once more after the proof, yet the reads wrote the bytes they agreed on
// into it as they went: it holds the download's memory, so the page says so, and the clear, which checks the
// file by those bytes, goes ahead.
TEST(ImageFileNotWrittenAgainAfterTheProof, SaysTheFileHoldsTheDownloadAndTheClearGoesAhead)
{
    Rig r({true, true, false});
    ASSERT_TRUE(r.started);
    const QString path = r.w->ImageFilePath();
    const QString said =
        QStringLiteral("The memory image %1 could not be written once more after the check: Permission denied. It "
                       "holds the memory this download read all the same (written as it was read), so a Clear of "
                       "this download is not refused on its account: the clear checks the logger against this file. "
                       "The file is the only copy on this PC of the log kinds a download does not store (alarm and "
                       "trouble events, calibration history, trends): keep it, and make it writable (room on the "
                       "disk, nothing else standing in its place) before the next download.")
            .arg(QDir::toNativeSeparators(path));
    // Its opening refused from the proof's read on, until the page has said so.
    std::optional<FailingFileCalls> refused;
    r.OnRequest("IN,R,", QuestionAfterTheProof, [&refused, &path] {
        refused.emplace(FailingFileCalls::Call::Open, EACCES);
        refused->OnlyIn(QFileInfo(path).absolutePath());
    });
    r.OnInfoLine(said, [&refused] { refused.reset(); });
    ASSERT_TRUE(r.Connect());
    ASSERT_TRUE(Rig::RunUntil([&r] { return !r.w->sequences().Running(); }));

    EXPECT_FALSE(refused.has_value()) << "the page said the file holds the download";
    EXPECT_EQ(StoredLogs(r), SampleLogs);
    ExpectRedLine(r, said);
    EXPECT_EQ(r.RequestCount("XC,W,"), 1) << "the clear went ahead";
    EXPECT_EQ(r.sim.memory(), QByteArray(SimInstrument::MemorySize, char(0xFF)));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ImageFileNotWrittenAfterTheProof,
    ::testing::Values(
        FolderCase{"AsTheProofsReadStarts",
                   [](Rig &r, std::function<void()> makeFolder) {
                       r.OnInfoLine(QStringLiteral("The memory of VQ35-0001234 is read again, the other way round, "
                                                   "to check the first read before its logs are stored."),
                                    std::move(makeFolder));
                   }},
        FolderCase{"AfterTheProofsRead",
                   [](Rig &r, std::function<void()> makeFolder) {
                       r.OnRequest("IN,R,", QuestionAfterTheProof, std::move(makeFolder));
                   }}),
    [](const auto &info) { return std::string(info.param.name); });
