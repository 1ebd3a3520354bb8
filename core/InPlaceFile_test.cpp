#include "core/InPlaceFile.h"

#include "testsupport/FailingFileCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace
{
QByteArray ImageBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class InPlaceFileTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("VQ3500.DAT"));
};

// The pieces go into the file the save made, not into whatever took its name since.
TEST_F(InPlaceFileTest, PiecesGoIntoTheFileTheSaveMade)
{
    FileSave::InPlaceFile image;
    ASSERT_TRUE(image.Create(path, QByteArray(8, char(0xFF)))) << image.Reason().toStdString();
    const QString moved = dir.filePath(QStringLiteral("moved.DAT"));
    ASSERT_TRUE(QFile::rename(path, moved));
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("other");
    }
    EXPECT_TRUE(image.WriteAt(6, "ab"));
    EXPECT_TRUE(image.WriteAt(0, "cd"));
    EXPECT_TRUE(image.Close()) << image.Reason().toStdString();
    EXPECT_EQ(ImageBytes(moved), QByteArray("cd\xFF\xFF\xFF\xFF") + "ab");
    EXPECT_EQ(ImageBytes(path), QByteArray("other"));
    EXPECT_EQ(image.Reason(), QString());
}

enum class Fault { Seek, WriteShortThenFull, SyncAtTheClose, Close };

struct FaultCase {
    const char *name;
    Fault fault;
    bool writeFails; // the write itself answers false
    const char *reason;
    QByteArray expected; // the file afterwards
};

void PrintTo(const FaultCase &c, std::ostream *out)
{
    *out << c.name;
}

class InPlaceFileFaultTest : public InPlaceFileTest, public ::testing::WithParamInterface<FaultCase>
{
};

// A failure after the file was made is seen where it happens, with the system's reason, and sticks:
// the close says the file is not whole, and a later write is refused.
TEST_P(InPlaceFileFaultTest, IsReportedWithTheSystemsReason)
{
    const FaultCase &c = GetParam();
    FileSave::InPlaceFile image;
    ASSERT_TRUE(image.Create(path, QByteArray(8, char(0xFF))));
    bool written = false;
    bool closed = true;
    {
        // The save that made the file is done: the fault meets the pieces and the close only.
        std::unique_ptr<FailingFileCalls> failing;
        if (c.fault == Fault::Seek)
            failing = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::Seek, EOVERFLOW);
        else if (c.fault == Fault::WriteShortThenFull)
            failing = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::Write, ENOSPC, 1);
        else if (c.fault == Fault::SyncAtTheClose)
            failing = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::Fdatasync, EIO);
        else
            failing = std::make_unique<FailingFileCalls>(FailingFileCalls::Call::Close, EIO);
        written = image.WriteAt(2, "abc");
        closed = image.Close();
    }
    EXPECT_EQ(written, !c.writeFails);
    EXPECT_FALSE(closed);
    EXPECT_EQ(image.Reason(), QString::fromUtf8(c.reason));
    EXPECT_FALSE(image.WriteAt(0, "x"));
    EXPECT_EQ(ImageBytes(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InPlaceFileFaultTest,
    ::testing::Values(FaultCase{"SeekRefused", Fault::Seek, true, "Value too large for defined data type",
                                QByteArray(8, char(0xFF))},
                      FaultCase{"FullDiskMidWrite", Fault::WriteShortThenFull, true,
                                "No space left on device",
                                QByteArray("\xFF\xFF") + "a" + "\xFF\xFF\xFF\xFF\xFF"},
                      FaultCase{"SyncAtTheClose", Fault::SyncAtTheClose, false, "Input/output error",
                                QByteArray("\xFF\xFF") + "abc" + "\xFF\xFF\xFF"},
                      FaultCase{"Close", Fault::Close, false, "Input/output error",
                                QByteArray("\xFF\xFF") + "abc" + "\xFF\xFF\xFF"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// A save that cannot make the file leaves nothing open and says why.
TEST_F(InPlaceFileTest, AFileThatCannotBeMadeIsNotOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("VQ3500.DAT")));
    FileSave::InPlaceFile image;
    EXPECT_FALSE(image.Create(path, QByteArray(8, char(0xFF))));
    EXPECT_FALSE(image.IsOpen());
    EXPECT_EQ(image.Reason(), QStringLiteral("Is a directory"));
    EXPECT_FALSE(image.WriteAt(0, "x"));
    EXPECT_FALSE(image.Close());
}
} // namespace
