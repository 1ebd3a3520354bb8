/*
 * Checks the image routines against small images built by hand. It covers byte and date decoding,
 * the record-marker search, the alarm and interval area searches, the ring walk, and creating a
 * blank image on disk. Routines that take a device run on an in-memory QBuffer. The searches that
 * take a path get an image saved through the ImageFileTest fixture. Every table-driven test builds
 * a fresh image for each case, and the helpers compute their offsets from the area constants.
 */
#include "core/modBinaryDump.h"

#include "core/HexBytes_test.h"
#include "testsupport/ImageBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modBinaryDump;

namespace
{
// Only a pair of two equal marker bytes gives a code; mixed pairs such as FF FE or DD FF give 0,
// as do ordinary value bytes.
TEST(MarkerCode, PairsOfMarkerBytes)
{
    const struct {
        quint8 a, b;
        qint32 code;
    } cases[] = {{0xDD, 0xDD, -121}, {0xFE, 0xFE, -118}, {0xFF, 0xFF, -101}, {0xFF, 0xFE, 0},
                 {0xDD, 0xFF, 0},    {0x00, 0x00, 0},    {0x12, 0x34, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(MarkerCode(c.a, c.b), c.code) << int(c.a) << " " << int(c.b);
}

// Each case gets one AA byte in front and is read at index 1, which proves the index is honoured.
// A date that does not exist gives NoDate but leaves ok true. 0x1D (29) is valid in February
// because 2024 is a leap year; 0x1E (30) is not.
TEST(BytesToDate, ImageDatesAndInvalidOnes)
{
    const struct {
        const char *bytes;
        std::optional<DateValue> date; // nothing: NoDate
    } cases[] = {
        {"18 03 07 09 05 00", DateValue::fromParts(2024, 3, 7, 9, 5, 0)},
        {"00 01 01 00 00 00", DateValue::fromParts(2000, 1, 1)},
        {"7B 0C 1F 17 3B 3B", DateValue::fromParts(2023, 12, 31, 23, 59, 59)}, // year byte 123 -> 2023
        {"18 02 1D 00 00 00", DateValue::fromParts(2024, 2, 29)},
        {"18 02 1E 00 00 00", std::nullopt}, // 30 February
        {"18 00 01 00 00 00", std::nullopt},
        {"18 0D 01 00 00 00", std::nullopt},
        {"18 01 01 18 00 00", std::nullopt}, // hour 24
        {"18 01 01 00 3C 00", std::nullopt},
        {"18 01 01 00 00 3C", std::nullopt},
        {"FF FF FF FF FF FF", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        bool ok = false;
        const QByteArray bytes = Hex("AA") + Hex(c.bytes);
        EXPECT_EQ(BytesToDate(bytes, 1, &ok), c.date.value_or(NoDate));
        EXPECT_TRUE(ok);
    }
}

// Index 1 of six bytes leaves only five, and -1 lies before the array; both give NoDate with ok
// false.
TEST(BytesToDate, IndexWithoutSixBytesIsAnError)
{
    bool ok = true;
    EXPECT_EQ(BytesToDate(Hex("18 03 07 09 05 00"), 1, &ok), NoDate);
    EXPECT_FALSE(ok);
    EXPECT_EQ(BytesToDate(Hex("18 03 07 09 05 00"), -1, &ok), NoDate);
    EXPECT_FALSE(ok);
}

TEST(BytesToText, NulIsABlankAndNothingIsTrimmed)
{
    bool ok = false;
    // Index 1, count 5 takes 42 00 43 20 B1. The NUL becomes a blank, the trailing space is kept,
    // B1 comes out as U+FF71 through the codec, and the FF at index 6 lies outside the count.
    EXPECT_EQ(BytesToText(Hex("41 42 00 43 20 B1 FF"), 1, 5, &ok), QStringLiteral("B C ") + QChar(0xFF71));
    EXPECT_TRUE(ok);
    // Count 2 from index 1 of a two-byte array runs one byte past the end, so the text is refused
    // rather than cut.
    EXPECT_EQ(BytesToText(Hex("41 42"), 1, 2, &ok), QString());
    EXPECT_FALSE(ok);
}

TEST(ReadImageBytes, BytesPastTheEndReadAsZero)
{
    QByteArray data = Hex("01 02 03");
    QBuffer buffer(&data);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // From offset 1 only 02 03 exist, so the last two of four bytes are zero; offset 10 lies
    // wholly past the data.
    EXPECT_EQ(ReadImageBytes(buffer, 1, 4), Hex("02 03 00 00"));
    EXPECT_EQ(ReadImageBytes(buffer, 10, 2), Hex("00 00"));
}

// The bytes sit at 0x100, with the check byte four bytes after the first EE. In the failed-check
// case 0x104 holds 01, and the search resumes at 0x102 rather than 0x101. That is why 0x102 is
// found, although a pair at 0x101 would have its check byte 00 at 0x105. With to 0x101 the second
// EE is in range; with to 0x100 it is not. With from 0x101 the first EE lies before the range.
TEST(FindRecordMarker, PairFollowedByASectionKind)
{
    const struct {
        const char *what;
        const char *bytes; // placed at offset 0x100
        qint32 from, to;
        qint32 found;
    } cases[] = {
        {"header", "EE EE 12 34 00", 0x100, 0x1FF, 0x100},
        {"kind 40", "EE EE 12 34 40", 0x100, 0x1FF, 0x100},
        {"wrong kind, then a good pair", "EE EE 12 34 56 EE EE 00 00 00", 0x100, 0x1FF, 0x105},
        {"after a failed check the next EE starts a new pair", "EE EE EE EE 01 00 00", 0x100, 0x1FF, 0x102},
        {"check byte past the range end", "EE EE 12 34 00", 0x0F0, 0x101, 0x100},
        {"pair ends past the range", "EE EE 12 34 00", 0x0F0, 0x100, -1},
        {"first EE before the range", "EE EE 12 34 00", 0x101, 0x1FF, -1},
        {"no pair", "EE 12 EE 34 00", 0x100, 0x1FF, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuilder image(0x1000);
        image.PutBytes(0x100, Hex(c.bytes));
        QBuffer buffer(&image.Bytes());
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        EXPECT_EQ(FindRecordMarker(buffer, c.from, c.to), c.found);
    }
}

// Save always writes to the same file name inside a directory that QTemporaryDir removes when the
// fixture ends, so a later Save in the same test replaces the earlier image.
class ImageFileTest : public ::testing::Test
{
  protected:
    QString Save(const ImageBuilder &image)
    {
        const QString path = dir.filePath(QStringLiteral("VQ3500.DAT"));
        EXPECT_TRUE(image.SaveTo(path));
        return path;
    }
    QTemporaryDir dir;
};

// Alarm-trend block k in use: a non-blank start, and a record marker at +0x20 when asked.
void UseAlarmBlocks(ImageBuilder &image, std::initializer_list<int> blocks, int markerBlock = -1)
{
    // Four non-blank bytes at a block's start are what mark it as used in these tests.
    for (int k : blocks)
        image.PutHex(AlarmTrendAreaStart + k * AlarmTrendBlockSize, "01 02 03 04");
    if (markerBlock >= 0)
        image.PutMarker(AlarmTrendAreaStart + markerBlock * AlarmTrendBlockSize + 0x20);
}

// The start expected when this block holds the marker: block 4 gives 0x10000 + 4 x 0x3000 + 0x20 =
// 0x1C020.
qint32 AlarmMarker(int block)
{
    return AlarmTrendAreaStart + block * AlarmTrendBlockSize + 0x20;
}

// end is the start of the newest used block, so blocks 0-3 give 0x10000 + 3 x 0x3000 = 0x19000.
// When the wrapped case leaves block 3 blank, end is block 2 (0x16000) and the oldest data starts
// at block 4. With no marker in the oldest block, start is -1 while end and mode are still set.
TEST_F(ImageFileTest, AlarmTrendRanges)
{
    const struct {
        const char *what;
        std::initializer_list<int> used;
        int markerBlock;
        qint32 start, end;
        qint16 mode;
    } cases[] = {
        {"blank area", {}, -1, 0x10000, 0x10000, RangeEmpty},
        {"blocks 0-3 in use", {0, 1, 2, 3}, 0, AlarmMarker(0), 0x19000, RangeLinear},
        {"blocks 0-3 in use, no marker in block 0", {0, 1, 2, 3}, -1, -1, 0x19000, RangeLinear},
        {"wrapped: block 3 blank", {0, 1, 2, 4, 5, 6, 7, 8, 9}, 4, AlarmMarker(4), 0x16000, RangeWrapped},
        {"first block blank", {1, 2, 3, 4}, 1, AlarmMarker(1), 0x2B000, RangeFromSecond},
        {"only the last block blank", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, AlarmMarker(0), 0x28000, RangeLinear},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuilder image;
        UseAlarmBlocks(image, c.used, c.markerBlock);
        // The outputs start at 7, a value no case expects, so every case shows that each output
        // was written.
        qint32 start = 7, end = 7;
        qint16 mode = 7;
        ASSERT_TRUE(FindAlarmTrendRange(Save(image), start, end, mode));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(mode, c.mode);
    }
}

// With no blank block, start becomes -1 while end and mode keep the caller's 1234 and 9.
TEST_F(ImageFileTest, FullAlarmTrendAreaGivesNoStartAndKeepsTheRest)
{
    ImageBuilder image;
    UseAlarmBlocks(image, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2);
    qint32 start = 5, end = 1234;
    qint16 mode = 9;
    ASSERT_TRUE(FindAlarmTrendRange(Save(image), start, end, mode));
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, 1234);
    EXPECT_EQ(mode, 9);
}

TEST_F(ImageFileTest, UnreadableImageFailsTheSearches)
{
    qint32 start = 5, end = 6;
    qint16 mode = 7;
    const QString missing = dir.filePath(QStringLiteral("missing.DAT"));
    EXPECT_FALSE(FindAlarmTrendRange(missing, start, end, mode));
    EXPECT_FALSE(FindIntervalTrendRange(missing, start, end, mode));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(mode, 7);
}

// Page(12) is 0x40000 + 12 x 0x100 = 0x40C00.
qint32 Page(int n)
{
    return IntervalTrendAreaStart + n * IntervalTrendPageSize;
}

void UseIntervalPages(ImageBuilder &image, int from, int to)
{
    for (int n = from; n <= to; ++n)
        image.PutHex(Page(n), "01 02 03 04");
}

// When page 0 holds no marker, start falls back to the area start 0x40000 rather than -1, and the
// marker in page 1 is not used. The full area and both cases that run to the last page report end
// 0x4FE00 (page 254), not 0x4FF00.
TEST_F(ImageFileTest, IntervalTrendRanges)
{
    const struct {
        const char *what;
        int usedFrom, usedTo; // pages in use (usedFrom > usedTo: none)
        int blankPage;        // one page inside the used run left blank, -1 none
        qint32 marker;        // record marker offset, 0 none
        qint32 start, end;
        qint16 mode;
    } cases[] = {
        {"blank area", 1, 0, -1, 0, 0x40000, 0x40000, RangeEmpty},
        {"full area", 0, 255, -1, 0, 0x40000, 0x4FE00, RangeLinear},
        {"pages 0-4 in use", 0, 4, -1, Page(0) + 0x10, Page(0) + 0x10, Page(4), RangeLinear},
        {"pages 0-4 in use, no marker in page 0", 0, 4, -1, Page(1) + 0x10, 0x40000, Page(4), RangeLinear},
        {"first page blank, records after it", 1, 255, -1, Page(1), Page(1), 0x4FE00, RangeFromSecond},
        {"wrapped: page 10 blank", 0, 255, 10, Page(12) + 0x40, Page(12) + 0x40, Page(9), RangeWrapped},
        {"only the last page blank", 0, 254, -1, Page(0), Page(0), 0x4FE00, RangeLinear},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ImageBuilder image;
        UseIntervalPages(image, c.usedFrom, c.usedTo);
        // Overwriting the four bytes UseIntervalPages wrote makes the page begin FF again.
        if (c.blankPage >= 0)
            image.Fill(Page(c.blankPage), 4, 0xFF);
        if (c.marker)
            image.PutMarker(c.marker);
        qint32 start = 7, end = 7;
        qint16 mode = 7;
        ASSERT_TRUE(FindIntervalTrendRange(Save(image), start, end, mode));
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(mode, c.mode);
    }
}

// Walks the ring as the interval-trend decoder does and returns the page offsets read.
QList<qint32> Walk(const QString &path)
{
    qint32 start = 0, end = 0;
    qint16 mode = 0;
    EXPECT_TRUE(FindIntervalTrendRange(path, start, end, mode));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // The walk starts at the page holding start; clearing the low eight bits turns 0x40C40 into
    // 0x40C00.
    QList<qint32> pages{start & ~0xFF};
    qint32 offset = start & ~0xFF;
    // position starts at 5 so the loop can see each step reset it to 0.
    qint16 position = 5, blankRun = 0;
    QByteArray bytes;
    while (NextIntervalBlock(mode, file, end, offset, position, 256, bytes, blankRun)) {
        EXPECT_EQ(position, 0);
        EXPECT_EQ(bytes, ReadImageBytes(file, offset, 256));
        pages << offset;
        // 600 is more than twice the 256 pages, so a walk that never ends fails the test instead
        // of hanging it.
        if (pages.size() > 600)
            break;
    }
    return pages;
}

// Pages 1-255 give 255 reads ending at 0x4FF00. The record at 0x50000, the first byte past the
// area, must not draw the walk on.
TEST_F(ImageFileTest, WalkFromTheFirstPageBlankStaysInsideTheArea)
{
    ImageBuilder image;
    UseIntervalPages(image, 1, 255);
    image.PutMarker(Page(1));
    image.PutHex(0x50000, "EE EE 00 01 00"); // the next area starts with a record of its own
    const QList<qint32> pages = Walk(Save(image));
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first(), Page(1));
    EXPECT_EQ(pages.last(), IntervalTrendLastPage);
    EXPECT_EQ(pages.size(), 255);
}

// From page 12 the walk reads pages 12-255 (244) and then pages 0-10 (11), 255 in all; the set
// check proves no page is read twice.
TEST_F(ImageFileTest, WrappedWalkGoesRoundOnceAndStops)
{
    ImageBuilder image;
    UseIntervalPages(image, 0, 255);
    image.Fill(Page(10), 4, 0xFF);
    image.PutMarker(Page(12));
    const QList<qint32> pages = Walk(Save(image));
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pages.first(), Page(12));
    EXPECT_TRUE(pages.contains(IntervalTrendLastPage));
    EXPECT_TRUE(pages.contains(Page(0)));
    // Ends after stepping from the end page (9) onto the blank page.
    EXPECT_EQ(pages.last(), Page(10));
    EXPECT_EQ(QSet<qint32>(pages.begin(), pages.end()).size(), pages.size());
    EXPECT_EQ(pages.size(), 256 - 12 + 11);
}

// mode, position and blankRun carry from call to call as they would in a walk. The first call's
// step onto used page 0 brings blankRun from 2 back to 0.
TEST(NextIntervalBlock, StepRules)
{
    ImageBuilder image;
    UseIntervalPages(image, 0, 3);
    QBuffer buffer(&image.Bytes());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QByteArray bytes;
    qint16 position = 9, blankRun = 2;

    // Wrapped mode: the last page wraps to the area start and the mode changes.
    qint16 mode = RangeWrapped;
    qint32 offset = IntervalTrendLastPage;
    EXPECT_TRUE(NextIntervalBlock(mode, buffer, Page(1), offset, position, 256, bytes, blankRun));
    EXPECT_EQ(offset, Page(0));
    EXPECT_EQ(mode, RangePastWrap);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(blankRun, 0);
    EXPECT_EQ(bytes.size(), 256);

    // Past the end: false, the offset stays, the page is still read.
    offset = Page(2);
    bytes.clear();
    // mode is still RangePastWrap from the first part, so page 2, past end Page(1), ends the walk.
    EXPECT_FALSE(NextIntervalBlock(mode, buffer, Page(1), offset, position, 256, bytes, blankRun));
    EXPECT_EQ(offset, Page(2));
    EXPECT_EQ(bytes, image.Slice(Page(2), 256));

    // Three pages in a row that begin FF FF end the walk on the third.
    mode = RangeLinear;
    offset = Page(3);
    blankRun = 0;
    // Pages 4, 5 and 6 are not in use and begin FF FF, taking blankRun to 1, 2 and 3. The third
    // step ends the walk, leaving offset at page 6.
    EXPECT_TRUE(NextIntervalBlock(mode, buffer, Page(100), offset, position, 256, bytes, blankRun));
    EXPECT_TRUE(NextIntervalBlock(mode, buffer, Page(100), offset, position, 256, bytes, blankRun));
    EXPECT_FALSE(NextIntervalBlock(mode, buffer, Page(100), offset, position, 256, bytes, blankRun));
    EXPECT_EQ(offset, Page(6));
    EXPECT_EQ(blankRun, 3);
}

// A 20-byte file of x overwritten with 16 bytes of FF keeps its last four x bytes. A path in a
// missing directory fails, giving the system's reason text.
TEST_F(ImageFileTest, BlankImageIsAllErasedAndKeepsALongerTail)
{
    const QString path = dir.filePath(QStringLiteral("VQ3500.DAT"));
    ASSERT_TRUE(CreateBlankImage(path, ImageSize));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(ImageSize, ErasedByte));
    file.close();

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(20, 'x'));
    file.close();
    ASSERT_TRUE(CreateBlankImage(path, 16));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(16, ErasedByte) + QByteArray(4, 'x'));

    QString why;
    EXPECT_FALSE(CreateBlankImage(dir.filePath(QStringLiteral("missing/VQ3500.DAT")), 16, &why));
    EXPECT_EQ(why, "No such file or directory");
}

} // namespace
