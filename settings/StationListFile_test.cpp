/*
 * Tests for StationListFile. Text is checked against exact output. ReadText is checked against a
 * table of small files, covering separators, extra fields, empty lines and the choice between
 * UTF-8 and the instrument's codec. Other tests cover the limits of 128 lines, 51 fields and 512
 * bytes per line, and round trips on disk through Write and Read. The last ones check what is
 * reported for a failed write and for a file that cannot be opened.
 */
#include "settings/StationListFile.h"
#include "testsupport/CaseNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(StationListFileText, HundredTwentyEightNumberedLinesWithNamesAsTheyStand)
{
    // 128 empty strings, so every row the test does not set is written with an empty name.
    QStringList names(128);
    names[0] = QStringLiteral("NORTH GATE");
    names[1] = QStringLiteral("  PIT-2 ");
    names[127] = QStringLiteral("LAST/ONE");
    const QByteArray text = StationListFile::Text(names);

    const QList<QByteArray> lines = text.split('\n');
    // Splitting at LF leaves CR on each of the 128 lines and one empty piece after the final CR
    // LF, which makes 129 pieces.
    ASSERT_EQ(lines.size(), 129) << "128 lines, each ended by CR LF, nothing after the last";
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], "1,NORTH GATE\r");
    EXPECT_EQ(lines[1], "2,  PIT-2 \r");
    // An empty name still gets its number and comma.
    EXPECT_EQ(lines[2], "3,\r");
    EXPECT_EQ(lines[127], "128,LAST/ONE\r");
    EXPECT_TRUE(text.startsWith("1,NORTH GATE\r\n2,  PIT-2 \r\n3,\r\n4,\r\n"));
}

struct ReadCase {
    const char *what;
    QByteArray file;
    QStringList names;
};

// gtest prints a failing case's description instead of dumping its byte arrays.
void PrintTo(const ReadCase &c, std::ostream *out)
{
    *out << c.what;
}

class StationListFileRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StationListFileRead, FillsStationsInLineOrder)
{
    const ReadCase &c = GetParam();
    const StationListFile::ReadResult r = StationListFile::ReadText(c.file);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(r.names, c.names) << c.what;
}

// Case notes: in "numbers play no part", the first field is dropped, so line order alone decides
// the station. In "2,,X\t,Y,", the empty fields vanish and X and Y join as "X,Y". "LONELY" has
// only one field, which is dropped as the number, so the name is empty. The last case's bytes are
// valid two-byte UTF-8 but hold no character of three or more bytes, so they are read in the
// instrument's codec.
INSTANTIATE_TEST_SUITE_P(
    Lines, StationListFileRead,
    ::testing::Values(
        ReadCase{"numbers play no part", "5,A\r\n1,B\r\n9,C\r\n", {"A", "B", "C"}},
        ReadCase{"TAB separated", "1\tA B\r\n2\t\tC\r\n", {"A B", "C"}},
        ReadCase{"extra fields join with commas", "1,NAME,WORD\r\n2,,X\t,Y,\r\n", {"NAME,WORD", "X,Y"}},
        ReadCase{"a name with no number is empty", "LONELY\r\n2,B\r\n", {"", "B"}},
        ReadCase{"an empty line empties its station", "1,A\r\n\r\n3,C\r\n", {"A", "", "C"}},
        ReadCase{"blanks are kept", "1,  PIT-2 \r\n", {"  PIT-2 "}},
        ReadCase{"quotes and semicolons are plain", "1,\"Q\";#\r\n", {"\"Q\";#"}},
        ReadCase{"line feed alone ends a line too", "1,A\n2,B", {"A", "B"}},
        ReadCase{"lower case stays", "1,abc\r\n", {"abc"}},
        ReadCase{"the instrument's codec: single-byte katakana", "1,\xB6\xDD\xBB\r\n",
                 {QString::fromUtf8("\xEF\xBD\xB6\xEF\xBE\x9D\xEF\xBD\xBB")}},
        ReadCase{"the instrument's codec: other bytes as Latin-1", "1,CAF\xE9\r\n", {QString::fromUtf8("CAF\xC3\xA9")}},
        ReadCase{"UTF-8 without a byte-order mark", "1,\xE6\x9D\xB1\xE4\xBA\xAC\r\n2,B\r\n",
                 {QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC"), "B"}},
        ReadCase{"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "1,\xEF\xBD\xB6\xEF\xBE\x9D\r\n",
                 {QString::fromUtf8("\xEF\xBD\xB6\xEF\xBE\x9D")}},
        ReadCase{"a byte-order mark before an ASCII file", "\xEF\xBB\xBF" "1,A\r\n", {"A"}},
        ReadCase{"katakana that happen to pair as two-byte UTF-8 stay katakana", "1,\xC3\xBD\r\n",
                 {QString::fromUtf8("\xEF\xBE\x83\xEF\xBD\xBD")}}),
    [](const ::testing::TestParamInfo<ReadCase> &info) {
        // The case description becomes the test name through CaseNames::Of.
        return CaseNames::Of(QString::fromUtf8(info.param.what));
    });

TEST(StationListFileReadLimits, OnlyTheFirst128LinesAreRead)
{
    QByteArray file;
    // 140 lines, 12 more than there are stations.
    for (int i = 1; i <= 140; ++i)
        file += QByteArray::number(i) + ",S" + QByteArray::number(i) + "\r\n";
    const StationListFile::ReadResult r = StationListFile::ReadText(file);
    ASSERT_TRUE(r.ok);
    // Reading stops once 128 names are taken, with ok still true, so the extra lines are not an
    // error.
    ASSERT_EQ(r.names.size(), 128);
    EXPECT_EQ(r.names.first(), "S1");
    EXPECT_EQ(r.names.last(), "S128");
}

TEST(StationListFileReadLimits, ALineOfMoreThan51FieldsStopsTheReadingAndKeepsTheLinesBefore)
{
    // "3" plus 51 times ",F" is a line of 52 fields, one over the limit.
    QByteArray wide = "3";
    for (int i = 0; i < 51; ++i)
        wide += ",F";
    const StationListFile::ReadResult r = StationListFile::ReadText("1,A\r\n2,B\r\n" + wide + "\r\n4,D\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.names, (QStringList{"A", "B"}));
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(StationListFileReadLimits, AnOverLongLineIsRefusedAndTheLinesBeforeItAreKept)
{
    // "3," plus 510 bytes is 512 bytes, the longest line accepted; the extra "N" in the second
    // file makes it 513.
    const QByteArray longest = "3," + QByteArray(510, 'N');
    const StationListFile::ReadResult fits = StationListFile::ReadText("1,A\r\n" + longest + "\r\n");
    EXPECT_TRUE(fits.ok);
    ASSERT_EQ(fits.names.size(), 2);
    EXPECT_EQ(fits.names[1], QString(510, u'N'));

    const StationListFile::ReadResult r =
        StationListFile::ReadText("1,A\r\n2,B\r\n" + longest + "N\r\n4,D\r\n");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.names, (QStringList{"A", "B"}));
    // The message names the 512-byte limit, which ReadText passes into the message it loads.
    EXPECT_EQ(r.error, "a line is longer than 512 bytes");
}

TEST(StationListFileDisk, AFileOfOneHugeLineIsRefusedAtItsFirstLine)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Station.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Read takes at most 128 × (512 + 2) + 3 = 65795 bytes. The line is cut there but is still far
    // over 512 bytes, so it is refused before any name is taken.
    f.write("1," + QByteArray(10 * 1024 * 1024, 'X'));
    f.close();
    // The file opens and reads, so opened stays true even though ok is false.
    const StationListFile::ReadResult r = StationListFile::Read(path);
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.names.isEmpty());
    EXPECT_EQ(r.error, "a line is longer than 512 bytes");
}

TEST(StationListFileDisk, KatakanaNamesReadBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Station.csv");
    // Write encodes through TextCodec, so this round trip passes only when ReadText's UTF-8 check
    // sends these bytes back through the same codec.
    const QStringList names{QString::fromUtf8("\xEF\xBD\xB6\xEF\xBE\x9D\xEF\xBD\xBB 1"), "PLAIN"};
    QString error;
    ASSERT_TRUE(StationListFile::Write(path, names, &error)) << error.toStdString();
    const StationListFile::ReadResult r = StationListFile::Read(path);
    ASSERT_TRUE(r.ok);
    // Read returns one name per written line, 128 in all, so only the first two are compared.
    EXPECT_EQ(r.names.mid(0, 2), names);
}

TEST(StationListFileDisk, WritesAndReadsBackTheSameNames)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("Station.csv");
    QStringList names;
    // Every third name is empty, to check that an empty field reads back as an empty name; the
    // others hold blanks, a slash, an underscore and a dash.
    for (int i = 0; i < 128; ++i)
        names << (i % 3 == 0 ? QString() : QStringLiteral("ST %1/a_b-").arg(i));
    QString error;
    ASSERT_TRUE(StationListFile::Write(path, names, &error)) << error.toStdString();
    const StationListFile::ReadResult r = StationListFile::Read(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.names, names);
}

TEST(StationListFileDisk, AFailedWriteSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    // The folder does not exist, so FileSave::Save fails and must leave nothing at the path.
    const QString path = QDir(dir.path()).filePath("missing-folder/Station.csv");
    QString error;
    EXPECT_FALSE(StationListFile::Write(path, {"A"}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(StationListFileDisk, AnUnreadableFileIsReportedAsNotOpened)
{
    // The path cannot be opened, so opened is false and no names are returned.
    const StationListFile::ReadResult r = StationListFile::Read(QStringLiteral("/nonexistent/Station.csv"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.names.isEmpty());
}

} // namespace
