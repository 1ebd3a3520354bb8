/*
 * Builds a trend file of each shape in a temporary folder and checks the state and user text that
 * TrendFileCheck::Check gives for it. Each FileCase is one parameter and names its own test. A
 * case gives the shape, the byte length, the sample count its log claims, and the finding expected
 * back.
 */
#include "logview/TrendFileCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using State = TrendFileCheck::State;
// Missing leaves nothing at the path, Folder makes a directory there, and Bytes writes a file of
// that many zero bytes.
enum class Shape { Missing, Folder, Bytes };

struct FileCase {
    const char *name;
    Shape shape;
    int bytes;      // length of the file for Shape::Bytes (a record is 28 bytes)
    qint64 expected; // samples the log counts
    TrendFileCheck::State state;
    const char *text; // what the user is told, with FILE for the file's path
};

class TrendFileProblem : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(TrendFileProblem, SaysWhatIsShownOrWhyNothingIs)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every case uses the same file name; only what stands at it differs.
    const QString path = dir.filePath(QStringLiteral("INT0001.Dat"));
    if (c.shape == Shape::Folder) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("INT0001.Dat")));
    }
    if (c.shape == Shape::Bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(c.bytes, '\0')), c.bytes);
    }
    // Check names the file with native separators, so FILE is replaced the same way, or the texts
    // would differ on Windows.
    const QString expected = QString::fromUtf8(c.text).replace(QStringLiteral("FILE"), QDir::toNativeSeparators(path));
    const TrendFileCheck::Finding finding = TrendFileCheck::Check(path, c.expected);
    EXPECT_EQ(finding.state, c.state);
    EXPECT_EQ(finding.text, expected);
}

// For example, LastRecordPartial writes 39 * 28 - 1 = 1091 bytes, and 1091 / 28 gives 38 whole
// records, fewer than 39, so it is CutShort. LongerThanCounted holds 130 records against 128 and
// stays Whole. A missing file of a log counting 0 samples is Whole with no text.
INSTANTIATE_TEST_SUITE_P(
    Files, TrendFileProblem,
    ::testing::Values(
        FileCase{"Missing", Shape::Missing, 0, 128, State::Unreadable, "The trend data file FILE is missing."},
        FileCase{"MissingOfAnEmptyLog", Shape::Missing, 0, 0, State::Whole, ""},
        FileCase{"Folder", Shape::Folder, 0, 128, State::Unreadable, "The trend data file FILE is a folder, not a file."},
        FileCase{"Empty", Shape::Bytes, 0, 128, State::Unreadable, "The trend data file FILE is empty."},
        FileCase{"CutShort", Shape::Bytes, 3 * 28, 128, State::CutShort,
                 "The trend data file FILE is cut short: this log shows the 3 readable samples of 128."},
        FileCase{"OneRecordShort", Shape::Bytes, 38 * 28, 39, State::CutShort,
                 "The trend data file FILE is cut short: this log shows the 38 readable samples of 39."},
        // 1000 bytes are 35 whole records and 20 bytes of a 36th, which no reload reads.
        FileCase{"EndsInsideARecord", Shape::Bytes, 1000, 720, State::CutShort,
                 "The trend data file FILE is cut short: this log shows the 35 readable samples of 720."},
        FileCase{"LastRecordPartial", Shape::Bytes, 39 * 28 - 1, 39, State::CutShort,
                 "The trend data file FILE is cut short: this log shows the 38 readable samples of 39."},
        FileCase{"Whole", Shape::Bytes, 128 * 28, 128, State::Whole, ""},
        FileCase{"LongerThanCounted", Shape::Bytes, 130 * 28, 128, State::Whole, ""}),
    [](const ::testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });
} // namespace
