/*
 * Tests clsSnapShots::ReadBinaryLog on images built with LogImageBuilder and saved in a temporary
 * directory. The cases cover an erased area, used pages keyed by offset in page order, a second
 * walk reusing the same records, the collection's instrument reaching its records, damaged pages,
 * short or missing files, and new-data notices. The fixture's Save writes an image and returns its
 * path, and Serial makes a snap shot with only a serial number set.
 */
#include "records/clsSnapShots.h"

#include "core/clsInstrument.h"
#include "testsupport/LogImageBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using Shot = LogImageBuilder::SnapShot;

class SnapShotWalk : public ::testing::Test
{
  protected:
    QString Save(const LogImageBuilder &image)
    {
        // Every Save writes the same file name, so a later Save replaces the earlier image.
        const QString path = dir.filePath(QStringLiteral("BIN.DAT"));
        EXPECT_TRUE(image.SaveTo(path));
        return path;
    }
    static Shot Serial(const char *serial)
    {
        Shot shot;
        shot.serialNo = serial;
        return shot;
    }

    // The directory and its files are removed when the fixture is destroyed.
    QTemporaryDir dir;
    clsSnapShots shots;
};
} // namespace

TEST_F(SnapShotWalk, ErasedAreaGivesNoRecords)
{
    // A builder with nothing put in it gives an all-erased area: success, no records and no fail
    // line.
    EXPECT_TRUE(shots.ReadBinaryLog(ImageSource::File(Save(LogImageBuilder()))));
    EXPECT_EQ(shots.Count(), 0);
    EXPECT_EQ(shots.FailLine(), QString());
}

TEST_F(SnapShotWalk, UsedPagesGiveRecordsKeyedByOffsetInPageOrder)
{
    LogImageBuilder image;
    // Pages are put out of order (2, 0, 255) but come out in page order; with 256-byte pages, page
    // 2 sits at 196608 + 2 × 256 = 197120 and page 255 at 261888.
    image.PutSnapShot(2, Serial("THIRD")).PutSnapShot(0, Serial("FIRST")).PutSnapShot(255, Serial("LAST"));
    // 0x30100 is page 1; with only one marker byte it stays unused, so the count stays 3.
    image.PutHex(0x30100, "EE 00"); // only the first byte of the marker
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(Save(image))));
    ASSERT_EQ(shots.Count(), 3);
    // Item indices start at 1.
    EXPECT_EQ(shots.Item(1)->Key(), QStringLiteral("196608 L"));
    EXPECT_EQ(shots.Item(1)->GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("FIRST"));
    EXPECT_EQ(shots.Item(2)->Key(), QStringLiteral("197120 L"));
    EXPECT_EQ(shots.Item(3)->Key(), QStringLiteral("261888 L"));
    EXPECT_EQ(shots.Item(QStringLiteral("197120 L"))->GasBaseInfo(BaseInfoField::SerialNo).toString(),
              QStringLiteral("THIRD"));
    EXPECT_EQ(shots.Item(1)->SeqNo(), 0);
    // Only the serial was set, so 12.5 is the gas value the builder's default shot carries.
    EXPECT_FLOAT_EQ(shots.Item(1)->GasValue(0).toFloat(), 12.5f);
}

TEST_F(SnapShotWalk, ASecondWalkDecodesIntoTheSameRecords)
{
    LogImageBuilder image;
    image.PutSnapShot(0, Shot{}).PutSnapShot(1, Serial("B"));
    const QString path = Save(image);
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(path)));
    // Keeps the pointer so the check after the second walk can see that the same object was
    // decoded again rather than a new one added.
    const auto first = shots.Item(1);
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_EQ(shots.Count(), 2);
    EXPECT_EQ(shots.Item(1), first);
}

TEST_F(SnapShotWalk, RecordsGetTheCollectionsInstrument)
{
    clsInstrument instrumentRecord;
    clsInstrument *instrument = &instrumentRecord;
    shots.setInstruments(instrument);
    LogImageBuilder image;
    image.PutSnapShot(0, Shot{});
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(Save(image))));
    EXPECT_EQ(shots.Item(1)->Instrument(), instrument);
}

TEST_F(SnapShotWalk, ADamagedPageEndsTheWalkAndIsReported)
{
    Shot damaged = Serial("BAD");
    damaged.gasCode = 0x05;
    Shot badSpe = Serial("BADSPE");
    badSpe.spe = 0xFFFF;
    // Two kinds of damage, a bad gas code and a bad spe value; each must stop the walk the same
    // way.
    for (const Shot &bad : {damaged, badSpe}) {
        // A fresh collection and image on each pass keep records from the first pass out of the
        // second.
        clsSnapShots walk;
        LogImageBuilder image;
        // The bad page 4 is at 196608 + 4 × 256 = 197632; page 9 is never reached, so only three
        // records exist.
        image.PutSnapShot(0, Serial("A"))
            .PutSnapShot(3, Serial("B"))
            .PutSnapShot(4, bad)
            .PutSnapShot(9, Serial("C"));
        EXPECT_FALSE(walk.ReadBinaryLog(ImageSource::File(Save(image))));
        ASSERT_EQ(walk.Count(), 3);
        EXPECT_FALSE(walk.Item(1)->Error());
        EXPECT_FALSE(walk.Item(2)->Error());
        EXPECT_TRUE(walk.Item(3)->Error());
        // The failed record stays in the collection, with Error set and the serial it decoded
        // before failing.
        EXPECT_EQ(walk.Item(3)->GasBaseInfo(BaseInfoField::SerialNo).toString(),
                  QString::fromLatin1(bad.serialNo));
        EXPECT_TRUE(walk.FailLine().contains(QStringLiteral("197632 L")));
    }
}

TEST_F(SnapShotWalk, ShortOrMissingFiles)
{
    LogImageBuilder image;
    image.PutSnapShot(0, Shot{}).PutSnapShot(5, Serial("CUT"));
    QByteArray bytes = image.Bytes();

    // Ends before the area: nothing there to read.
    const QString shortPath = dir.filePath(QStringLiteral("short.dat"));
    QFile shortFile(shortPath);
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // 0x20000 ends before the area starts at 0x30000, so every page reads as absent and the walk
    // succeeds empty.
    shortFile.write(bytes.left(0x20000));
    shortFile.close();
    EXPECT_TRUE(shots.ReadBinaryLog(ImageSource::File(shortPath)));
    EXPECT_EQ(shots.Count(), 0);

    // Ends after the first page and inside the sixth: the first is read, the cut one is no record.
    const QString cutPath = dir.filePath(QStringLiteral("cut.dat"));
    QFile cutFile(cutPath);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    // The file ends 100 bytes into page 5 (0x30500): page 0 is read, pages 1 to 4 have no marker,
    // and the cut page 5 fails the walk.
    cutFile.write(bytes.left(0x30500 + 100));
    cutFile.close();
    clsSnapShots cut;
    EXPECT_FALSE(cut.ReadBinaryLog(ImageSource::File(cutPath)));
    EXPECT_EQ(cut.Count(), 1);
    EXPECT_FALSE(cut.FailLine().isEmpty());

    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    clsSnapShots none;
    EXPECT_FALSE(none.ReadBinaryLog(ImageSource::File(missing)));
    EXPECT_EQ(none.Count(), 0);
    EXPECT_FALSE(none.FailLine().isEmpty());
    // Reading a missing path must not create the file.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(none.ReadBinaryLog(ImageSource::File(QString())));
}

TEST_F(SnapShotWalk, NewDataNoticeOnlyWhileSwitchedOn)
{
    LogImageBuilder image;
    image.PutSnapShot(0, Shot{}).PutSnapShot(1, Shot{}).PutSnapShot(2, Serial("OTHER"));
    const QString path = Save(image);
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(path)));
    // Without setNewDataNotice the walk leaves no message at all.
    EXPECT_EQ(shots.MessageString(), QString());
    EXPECT_EQ(shots.MessageList().Slot(0), QString());

    clsSnapShots noticed;
    noticed.setNewDataNotice(true);
    ASSERT_TRUE(noticed.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_TRUE(noticed.MessageString().contains(QStringLiteral("SnapShot")));
    // The two default shots share the serial SN0001 and fill one 12-character padded slot, so
    // OTHER takes slot 1 and slot 2 stays empty.
    EXPECT_EQ(noticed.MessageList().Slot(0).left(12), QStringLiteral("SN0001      "));
    EXPECT_EQ(noticed.MessageList().Slot(1).left(12), QStringLiteral("OTHER       "));
    EXPECT_EQ(noticed.MessageList().Slot(2), QString());
}
