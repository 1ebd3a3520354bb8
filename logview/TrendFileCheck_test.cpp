#include "logview/TrendFileCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
enum class Shape { Missing, Folder, Bytes };

struct FileCase {
    const char *name;
    Shape shape;
    int bytes;      // length of the file for Shape::Bytes (a record is 28 bytes)
    qint64 expected; // samples the log counts
    const char *problem; // the reason, with FILE for the file's path
};

class TrendFileProblem : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(TrendFileProblem, NamesTheReasonOrNothing)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("INT0001.Dat"));
    if (c.shape == Shape::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("INT0001.Dat")));
    }
    if (c.shape == Shape::Bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(c.bytes, '\0')), c.bytes);
    }
    const QString expected = QString::fromUtf8(c.problem).replace(QStringLiteral("FILE"), QDir::toNativeSeparators(path));
    EXPECT_EQ(TrendFileCheck::Problem(path, c.expected), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TrendFileProblem,
    ::testing::Values(FileCase{"Missing", Shape::Missing, 0, 128, "The trend data file FILE is missing."},
                      FileCase{"MissingOfAnEmptyLog", Shape::Missing, 0, 0, ""},
                      FileCase{"Folder", Shape::Folder, 0, 128, "The trend data file FILE is a folder, not a file."},
                      FileCase{"Empty", Shape::Bytes, 0, 128, "The trend data file FILE is empty."},
                      FileCase{"CutShort", Shape::Bytes, 3 * 28, 128,
                               "The trend data file FILE holds 3 of the 128 samples of this log."},
                      FileCase{"Whole", Shape::Bytes, 128 * 28, 128, ""},
                      FileCase{"LongerThanCounted", Shape::Bytes, 130 * 28, 128, ""}),
    [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });
} // namespace
