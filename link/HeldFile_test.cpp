/*
 * Tests a file writer that keeps one file open while a HeldFileScope holds it and closes it
 * otherwise. The first test nests two scopes on one HeldFile and checks that each write reaches
 * the disk at once, that writing another path switches files, and that after release a removed
 * file is made again by every write. The second test writes pieces at offsets in ReadWrite mode
 * and checks that a failed open is reported without spoiling later writes.
 */
#include "link/HeldFile.h"

#include "testsupport/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
QByteArray contents(const QString &path)
{
    QFile file(path);
    // A missing file yields "<missing>", so it fails any comparison rather than matching an empty
    // expected text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(HeldFile, EachPieceIsOnDiskAtOnceAndTheLastReleaseClosesTheFile)
{
    QTemporaryDir folder;
    const QString log = QDir(folder.path()).filePath(QStringLiteral("a.log"));
    const QString other = QDir(folder.path()).filePath(QStringLiteral("b.log"));
    HeldFile file(QIODevice::WriteOnly | QIODevice::Append);
    {
        const HeldFileScope outer{&file};
        {
            const HeldFileScope inner{&file};
            ASSERT_TRUE(file.write(log, "one\r\n"));
        }
        ASSERT_TRUE(file.write(log, "two\r\n"));
        EXPECT_EQ(contents(log), "one\r\ntwo\r\n") << "nothing waits in a buffer";
        // Another path closes the file held before and opens its own.
        ASSERT_TRUE(file.write(other, "elsewhere\r\n"));
        EXPECT_EQ(contents(log), "one\r\ntwo\r\n");
        EXPECT_EQ(contents(other), "elsewhere\r\n");
    }
    // Released: the next write opens the file anew, so a file removed meanwhile is made again.
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_TRUE(file.write(other, "three\r\n"));
    EXPECT_EQ(contents(other), "three\r\n");
    // Removing the file a second time checks that the previous write closed it too, not only the
    // first one after release.
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_TRUE(file.write(other, "four\r\n"));
    EXPECT_EQ(contents(other), "four\r\n") << "unheld, every write closes the file";
}

TEST(HeldFile, PiecesGoToTheirOffsetAndAFileThatCannotBeOpenedIsReported)
{
    QTemporaryDir folder;
    const QString image = QDir(folder.path()).filePath(QStringLiteral("image.dat"));
    HeldFile file(QIODevice::ReadWrite);
    const HeldFileScope held{&file};
    ASSERT_TRUE(file.write(image, QByteArray(8, '.'), 0));
    ASSERT_TRUE(file.write(image, "ab", 6));
    ASSERT_TRUE(file.write(image, "cd", 2));
    // Worked example: eight dots, then "ab" at offset 6 gives "......ab", then "cd" at offset 2
    // gives "..cd..ab".
    EXPECT_EQ(contents(image), "..cd..ab");
    EXPECT_FALSE(file.write(QDir(folder.path()).filePath(QStringLiteral("no/such/folder/x")), "x", 0));
    ASSERT_TRUE(file.write(image, "e", 0)) << "a failed open leaves the next write working";
    // Only byte 0 changes, so reopening in ReadWrite neither truncates the file nor appends.
    EXPECT_EQ(contents(image), "e.cd..ab");
}
