/*
 * Exercises clsHistorys reading image files: each used block of the history area becomes one
 * record, keyed by its offset and in block order, and separators are passed over. A damaged block
 * ends the read; it is kept and reported, and later blocks are not read. Importing the same image
 * twice with HistoryUpdate stores each date only once.
 */
#include "records/clsHistorys.h"

#include "core/clsInstrument.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/ImageFolder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TempDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
using Header = LogImageBuilder::Header;
using B = EventImageBuilder;
constexpr qint32 HistorysArea = EventImageBuilder::HistoryArea;

class HistoryWalk : public ::testing::Test
{
  protected:
    // Writes the image bytes to a file in the test folder and returns its path.
    QString Save(const QByteArray &bytes, const QString &name = QStringLiteral("BIN.DAT"))
    {
        return images.Save(bytes, name);
    }

    ImageFolder images;
    clsHistorys histories;
};
} // namespace

TEST_F(HistoryWalk, UsedBlocksInOrderWithSeparatorsPassedOver)
{
    // An image with no history block put in it reads successfully and makes no record.
    EXPECT_TRUE(histories.ReadBinaryLog(ImageSource::File(Save(EventImageBuilder().Bytes()))));
    EXPECT_EQ(histories.Count(), 0);

    EventImageBuilder image;
    Header twoGases;
    // A second gas block with code 0x03 defines gas 1, so the bump entry 0x71 is kept.
    twoGases.gases.push_back(LogImageBuilder::GasBlock{});
    twoGases.gases[1].code = 0x03;
    // Block 255 holds only a separator; it still makes a record with no dates, the last one.
    image.PutBlock(HistorysArea, 255, Header{}, QByteArray::fromHex("EEEE"));
    image.PutBlock(HistorysArea, 0, twoGases,
                   B::CalibrationEntry(0x60, 10, 20) + QByteArray::fromHex("EEEE") +
                       B::BumpEntry(0x71, 30, 40, 1));
    image.PutBlock(HistorysArea, 1, Header{}, {});
    clsInstrument instrument;
    histories.setInstruments(&instrument);
    ASSERT_TRUE(histories.ReadBinaryLog(ImageSource::File(Save(image.Bytes())))) << histories.FailLine().toStdString();
    ASSERT_EQ(histories.Count(), 3);
    // Block n is keyed by offset 458752 + 256 × n: block 1 gives 459008 and block 255 gives
    // 524032.
    EXPECT_EQ(histories.Item(1)->Key(), QStringLiteral("458752 L"));
    EXPECT_EQ(histories.Item(2)->Key(), QStringLiteral("459008 L"));
    EXPECT_EQ(histories.Item(3)->Key(), QStringLiteral("524032 L"));
    const auto first = histories.Item(1);
    EXPECT_EQ(first->Dcount(), 1);
    // 10 with the default header's one decimal place.
    EXPECT_FLOAT_EQ(first->Before(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(first->After(1, 0), 4.0f);
    EXPECT_FLOAT_EQ(first->Judge(1, 0), 2.0f);
    // The bump entry came last, so Sampling is 1.
    EXPECT_EQ(first->GasBaseInfo(BaseInfoField::Sampling).toInt(), 1);
    EXPECT_EQ(first->Instrument(), &instrument);
    EXPECT_EQ(histories.Item(3)->Dcount(), 0);
    EXPECT_EQ(histories.MessageString(), QString());
}

TEST_F(HistoryWalk, ADamagedBlockEndsTheReadAndIsReported)
{
    EventImageBuilder image;
    image.PutBlock(HistorysArea, 0, Header{}, B::CalibrationEntry(0x60, 10, 20));
    // The second entry is for gas 2, so this block fails after its first entry has been decoded.
    image.PutBlock(HistorysArea, 1, Header{}, B::CalibrationEntry(0x60, 11, 21) + B::CalibrationEntry(0x62, 1, 1));
    image.PutBlock(HistorysArea, 2, Header{}, B::CalibrationEntry(0x60, 12, 22));
    // The read stops at block 1; block 2 never becomes a record.
    EXPECT_FALSE(histories.ReadBinaryLog(ImageSource::File(Save(image.Bytes()))));
    ASSERT_EQ(histories.Count(), 2);
    EXPECT_FALSE(histories.Item(1)->Error());
    EXPECT_TRUE(histories.Item(2)->Error());
    EXPECT_FLOAT_EQ(histories.Item(2)->Before(0, 0), 1.1f); // decoded before the failure
    EXPECT_TRUE(histories.FailLine().contains(QStringLiteral("459008 L")));

    clsHistorys cut;
    // The file ends 0x80 bytes into the first history block, so not even that block becomes a
    // record.
    EXPECT_FALSE(cut.ReadBinaryLog(ImageSource::File(Save(image.Bytes().left(HistorysArea + 0x80), QStringLiteral("cut.dat")))));
    EXPECT_EQ(cut.Count(), 0);
    clsHistorys none;
    const QString missing = images.Path(QStringLiteral("none.dat"));
    EXPECT_FALSE(none.ReadBinaryLog(ImageSource::File(missing)));
    // Reading a missing file fails and creates no file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(HistoryImport, ImportingAnImageTwiceStoresEachDateOnce)
{
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    ImageFolder images;
    EventImageBuilder image;
    Header later;
    // A date other than the default one, so the two calibration blocks give two dates under one
    // Log_Head row.
    later.date = LogImageBuilder::Date(2025, 2, 3, 4, 5, 6);
    image.PutBlock(HistorysArea, 0, Header{}, B::CalibrationEntry(0x60, 10, 20));
    image.PutBlock(HistorysArea, 1, later, B::CalibrationEntry(0x60, 11, 21));
    image.PutBlock(HistorysArea, 2, Header{}, B::BumpEntry(0x70, 12, 22, 0));
    Header damaged;
    // The gas block's code is not one the record keeps, so block 3 fails. It is still a record
    // (Count 4) with Error set, so its HistoryUpdate stores nothing and answers true.
    damaged.gases[0].code = 0x06;
    image.PutBlock(HistorysArea, 3, damaged, B::CalibrationEntry(0x60, 13, 23));
    const QString path = images.Path(QStringLiteral("BIN.DAT"));
    ASSERT_TRUE(image.SaveTo(path));

    clsInstrument instrument;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        clsHistorys histories;
        histories.setInstruments(&instrument);
        EXPECT_FALSE(histories.ReadBinaryLog(ImageSource::File(path)));
        ASSERT_EQ(histories.Count(), 4);
        for (const auto &record : histories)
            ASSERT_TRUE(record->HistoryUpdate()) << record->LastFailure().toStdString();
    }
    EXPECT_EQ(db.Query(QStringLiteral("Select * From Log_Head Where Types = 3;")).RecordCount(), 1);
    EXPECT_EQ(db.Query(QStringLiteral("Select * From Log_Head Where Types = 10;")).RecordCount(), 1);
    // Two calibration dates and one bump date; the second pass finds every date already stored and
    // adds none.
    EXPECT_EQ(db.Query(QStringLiteral("Select * From cHistory;")).RecordCount(), 2);
    EXPECT_EQ(db.Query(QStringLiteral("Select * From Bump;")).RecordCount(), 1);
}
