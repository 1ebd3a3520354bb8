// A memory image file this account may not write: the download reads and proves the memory in memory all the
// same and stores its logs; the page says the file's own reason and whether it holds the memory read, and a
// later Clear goes only when the file holds the image proven.

#include "testsupport/shell/SequenceTestRig.h"

#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"

#include "core/Db.h"
#include "core/Globals.h"

#include "testsupport/RefusedAccess.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace SequenceTest;

namespace
{

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

struct OnlyReadCase {
    const char *name;
    // The file's bytes before the download it may not write, given the ones the first download wrote.
    std::function<QByteArray(const QByteArray &downloaded)> held;
    const char *said; // %1 the image file
    bool cleared;
    const char *refused; // the page's last line after Clear Logger Data (%1 the image file); "" when cleared
};

void PrintTo(const OnlyReadCase &c, std::ostream *out)
{
    *out << c.name;
}

class ImageFileOnlyRead : public ::testing::TestWithParam<OnlyReadCase>
{
};

TEST_P(ImageFileOnlyRead, TheLogsAreStoredAndTheFileSaid)
{
    const OnlyReadCase &c = GetParam();
    Rig r;
    ASSERT_TRUE(r.started);
    ASSERT_TRUE(r.Connect());
    const QString image = r.w->ImageFilePath();
    r.w->downloadPage()->cmdDown[2]->click();
    ExpectSampleStored(r);
    const QByteArray downloaded = FileBytes(image);
    ASSERT_EQ(downloaded.size(), SimInstrument::MemorySize);
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.held(downloaded)), SimInstrument::MemorySize);
    }
    // The logs of the first download go, so that the second must store them itself.
    ASSERT_GT(Count(r, QStringLiteral("Select Count(*) As N From Log_Head")), 0);
    {
        Db db;
        ASSERT_TRUE(db.Open(Globals::DatabasePath));
        for (const char *table : {"SnapShot", "Power_Event", "Log_Head"})
            ASSERT_TRUE(db.Execute(QStringLiteral("Delete From %1").arg(QLatin1String(table))));
    }
    const RefusedAccess refused(RefusedAccess::Kind::ReadOnly, image);
    const int linesBefore = r.InfoLines().size();
    r.w->downloadPage()->cmdDown[2]->click();

    EXPECT_EQ(StoredLogs(r).join(QStringLiteral(" | ")), SampleLogs.join(QStringLiteral(" | ")))
        << Dump(r.InfoLines().mid(linesBefore)).toStdString();
    ExpectRedLine(r, QString::fromUtf8(c.said).arg(QDir::toNativeSeparators(image)));
    EXPECT_FALSE(r.InfoTexts().mid(linesBefore).join(QLatin1Char('\n')).contains(QStringLiteral("were not stored")));
    EXPECT_EQ(FileBytes(image), c.held(downloaded)) << "the file as it was";
    r.prompts.boxAnswers = {QMessageBox::Yes};
    r.w->sequences().cmdDown_Click(3);
    EXPECT_EQ(r.RequestCount("XC,W,"), c.cleared ? 1 : 0);
    if (*c.refused) {
        ASSERT_FALSE(r.InfoLines().isEmpty());
        EXPECT_EQ(r.InfoLines().last().text, QString::fromUtf8(c.refused).arg(QDir::toNativeSeparators(image)));
        EXPECT_EQ(r.InfoLines().last().colour, Red);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageFileOnlyRead,
    ::testing::Values(
        OnlyReadCase{"HoldingTheMemory", [](const QByteArray &downloaded) { return downloaded; },
                     "The memory image %1 could not be written: Permission denied. It holds the memory this download "
                     "read all the same (it held it before this download), so a Clear of this download is not "
                     "refused on its account: the clear checks the logger against this file. The file is the only "
                     "copy on this PC of the log kinds a download does not store (alarm and trouble events, "
                     "calibration history, trends): keep it, and make it writable before the next download.",
                     true, ""},
        OnlyReadCase{"HoldingAnotherMemory",
                     [](const QByteArray &downloaded) {
                         QByteArray other = downloaded;
                         other[0x30000 + 192] = char(other[0x30000 + 192] ^ 0x01);
                         return other;
                     },
                     "The memory image %1 could not be written: Permission denied. It does not hold the memory this "
                     "download read, so a Clear of this download will be refused, since the clear checks the "
                     "logger against this file; and the file was to be the only copy on this PC of the log kinds a "
                     "download does not store (alarm and trouble events, calibration history, trends). Make the file "
                     "writable (room on the disk, nothing else standing in its place), then download the instrument "
                     "again before clearing its logger.",
                     false,
                     // Never written, not changed since: the file's own reason, and what helps while it stays so.
                     "The logger was not cleared: the memory image %1 could not be written with the memory its "
                     "download read (Permission denied), so it does not hold that memory and the logger cannot be "
                     "checked against it; nothing was sent to it. Make the file writable, or move it away, then "
                     "download the instrument again before clearing its logger."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
