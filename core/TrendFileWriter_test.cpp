#include "core/TrendFileWriter.h"

#include "core/HexBytes_test.h"
#include "testsupport/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
class TrendFileWriterTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The file with the given content, opened for reading and writing.
    bool Open(const QByteArray &content)
    {
        QFile seed(path);
        if (!seed.open(QIODevice::WriteOnly | QIODevice::Truncate) || seed.write(content) != content.size())
            return false;
        seed.close();
        return file.open(QIODevice::ReadWrite);
    }
    QByteArray Content()
    {
        file.close();
        QFile read(path);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("unreadable");
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("iv1.Dat"));
    QFile file{path};
};
} // namespace

// Bytes not written keep the file's content, a gap past the old end is zero-filled, a reading of 0 is
// stored as -100, and the file ends with the last byte written.
TEST_F(TrendFileWriterTest, WritesExactlyTheBytesOfEachValueAtItsPlace)
{
    ASSERT_TRUE(Open(QByteArray(40, char(0xAB))));
    {
        TrendFileWriter writer(file);
        ASSERT_TRUE(writer.Put(1, 2, 0.0f, DateValue(1.5)));
        ASSERT_TRUE(writer.Put(3, 1, 2.5f, DateValue(2.0)));
        ASSERT_TRUE(writer.Flush());
    }
    EXPECT_EQ(Content().toHex(' '), Hex("000000000000f83f abababab 0000c8c2 abababab abababab abababab" // record 1
                                        "abababab abababab abababab 00000000 00000000 00000000 00000000" // record 2
                                        "0000000000000040 00002040") // record 3 up to its slot 1
                                        .toHex(' '));
}

// Records far apart (more pages than the writer holds at once) land where they belong.
TEST_F(TrendFileWriterTest, RecordsFarApartAndRevisitedLandInPlace)
{
    ASSERT_TRUE(Open(QByteArray()));
    TrendFileWriter writer(file);
    for (qint32 k = 0; k < 40; ++k)
        ASSERT_TRUE(writer.Put(1 + k * 2048, 1, float(k + 1), DateValue(10.0)));
    ASSERT_TRUE(writer.Put(1, 3, 7.0f, DateValue(20.0))); // back to the first record, long flushed
    ASSERT_TRUE(writer.Flush());
    const QByteArray bytes = Content();
    ASSERT_EQ(bytes.size(), 39 * 2048 * 28 + 12);
    EXPECT_EQ(bytes.mid(0, 20).toHex(' '), Hex("0000000000003440 0000803f 00000000 0000e040").toHex(' '));
    EXPECT_EQ(bytes.mid(2048 * 28, 12).toHex(' '), Hex("0000000000002440 00000040").toHex(' '));
    EXPECT_EQ(bytes.mid(39 * 2048 * 28, 12).toHex(' '), Hex("0000000000002440 00002042").toHex(' '));
    EXPECT_EQ(bytes.mid(28, 2048 * 28 - 28), QByteArray(2048 * 28 - 28, '\0'));
}

TEST_F(TrendFileWriterTest, RefusesBadPositions)
{
    ASSERT_TRUE(Open(QByteArray()));
    TrendFileWriter writer(file);
    EXPECT_FALSE(writer.Put(0, 1, 1.0f, DateValue(1.0)));
    EXPECT_FALSE(writer.Put(1, 0, 1.0f, DateValue(1.0)));
    EXPECT_FALSE(writer.Put(1, 6, 1.0f, DateValue(1.0)));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(Content(), QByteArray());
}

// A full disk: the write that does not fit fails, the failure is kept and every later value refused.
TEST_F(TrendFileWriterTest, AShortWriteFailsAndStaysFailed)
{
    ASSERT_TRUE(Open(QByteArray()));
    TrendFileWriter writer(file);
    {
        FileSizeLimit limit(1000);
        for (qint32 r = 1; r <= 100; ++r)
            ASSERT_TRUE(writer.Put(r, 1, 1.0f, DateValue(1.0))); // held, not yet written
        EXPECT_FALSE(writer.Flush());
    }
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.Why().isEmpty());
    EXPECT_FALSE(writer.Put(101, 1, 1.0f, DateValue(1.0)));
    EXPECT_FALSE(writer.Flush());
}
