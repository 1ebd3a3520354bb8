/*
 * Tests how clsPowerEvents walks a saved memory image file in 256-byte blocks and turns each block
 * whose counter is not erased into a record keyed by the block's byte offset. Each test saves an
 * image built with LogImageBuilder into the fixture's folder and reads it with ReadBinaryLog. A
 * second read merges into the records whose keys match. The cases cover an erased image, blocks
 * spread over the image, repeated reads, files cut short or missing, and a record whose data slots
 * are full.
 */
#include "records/clsPowerEvents.h"

#include "core/Globals.h"
#include "records/PowerEventDates_test.h"
#include "testsupport/ImageFolder.h"
#include "testsupport/LogImageBuilder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
// Every test gets its own image folder and an empty collection, so records from one test never
// reach another.
class PowerEventWalk : public ::testing::Test
{
  protected:
    // Writes the bytes under name in the folder and returns the path that ReadBinaryLog is given;
    // a test that saves several images passes a different name for each.
    QString Save(const QByteArray &bytes, const QString &name = QStringLiteral("BIN.DAT"))
    {
        return images.Save(bytes, name);
    }

    ImageFolder images;
    clsPowerEvents events;
};
} // namespace

// An image with nothing put into it reads successfully and yields no records.
TEST_F(PowerEventWalk, ErasedAreaGivesNoRecords)
{
    EXPECT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(LogImageBuilder().Bytes()))));
    EXPECT_EQ(events.Count(), 0);
}

TEST_F(PowerEventWalk, EveryUsedBlockIsARecordWhereverItLies)
{
    LogImageBuilder image;
    // Keys are the block number times 256: block 5 gives "1280 L" and block 255 gives "65280 L".
    // The second argument comes back as LogCnt(0), so 0xFF00 reads as 65280 and 0x00FF as 255.
    // Item counts from 1.
    image.PutPowerEvent(0, 1, May6, 1).PutPowerEvent(5, 0xFF00, May6, 0).PutPowerEvent(255, 0x00FF, May6, 1);
    image.PutHex(0x300, "FF FF 18 05 06 07 08 09 01"); // erased counter: no event, whatever follows
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(image.Bytes()))));
    ASSERT_EQ(events.Count(), 3);
    EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("0 L"));
    EXPECT_EQ(events.Item(2)->Key(), QStringLiteral("1280 L"));
    EXPECT_EQ(events.Item(3)->Key(), QStringLiteral("65280 L"));
    EXPECT_EQ(events.Item(2)->LogCnt(0), 65280);
    EXPECT_EQ(events.Item(3)->LogCnt(0), 255);
    EXPECT_EQ(events.Item(1)->DataCount(), 1);
}

TEST_F(PowerEventWalk, ASecondReadAppendsToTheRecordsOfItsKeys)
{
    LogImageBuilder image;
    image.PutPowerEvent(0, 1, May6, 1).PutPowerEvent(1, 2, May6, 0);
    const QString path = Save(image.Bytes());
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(path)));
    // Reading the same file again adds a data entry to each existing key instead of making new
    // records: the count stays 2, and the first record now holds two entries.
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_EQ(events.Count(), 2);
    EXPECT_EQ(events.Item(1)->DataCount(), 2);
}

TEST_F(PowerEventWalk, ShortOrMissingFiles)
{
    LogImageBuilder image;
    image.PutPowerEvent(0, 1, May6, 1).PutPowerEvent(1, 2, May6, 0).PutPowerEvent(2, 3, May6, 0);

    // Ends with the second block: the third is not there to read.
    EXPECT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(image.Bytes().left(0x200), QStringLiteral("a.dat")))));
    EXPECT_EQ(events.Count(), 2);

    // Ends inside the third block's event: no record of it, and the read says so.
    clsPowerEvents cut;
    // 0x200 + 5 ends five bytes into block 2, whose key is 512. The read reports failure and
    // FailLine names that block, while the two whole blocks before it are kept.
    EXPECT_FALSE(cut.ReadBinaryLog(ImageSource::File(Save(image.Bytes().left(0x200 + 5), QStringLiteral("b.dat")))));
    EXPECT_EQ(cut.Count(), 2);
    EXPECT_TRUE(cut.FailLine().contains(QStringLiteral("512 L")));

    clsPowerEvents none;
    // This path was never saved. The read fails with a message and does not create the file.
    const QString missing = images.Path(QStringLiteral("none.dat"));
    EXPECT_FALSE(none.ReadBinaryLog(ImageSource::File(missing)));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(none.FailLine().isEmpty());
}

TEST_F(PowerEventWalk, AFullRecordEndsTheRead)
{
    LogImageBuilder image;
    image.PutPowerEvent(0, 1, May6, 1).PutPowerEvent(1, 2, May6, 1);
    const QString path = Save(image.Bytes());
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(path)));
    const auto first = events.Item(1);
    // Block 0's bytes are added until the record holds 1024 entries; the call below adds the
    // 1025th, which fills it.
    while (first->DataCount() < 1024) {
        ASSERT_TRUE(first->SetData(image.Slice(0, 256)));
    }
    ASSERT_TRUE(first->SetData(image.Slice(0, 256))); // the 1025th, the last slot
    // The next read meets block 0 first and fails there, because that record has no slot left.
    // Block 1 is never reached, so its record keeps the single entry from the first read.
    EXPECT_FALSE(events.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_EQ(events.Item(2)->DataCount(), 1); // the read stopped at block 0
    EXPECT_TRUE(events.FailLine().contains(QStringLiteral("0 L")));
}
