/*
 * Tests clsTroubleEvent in three steps: its slot accessors and clearing, reading the trouble-event
 * area of an EventImageBuilder image into clsTroubleEvents, and storing records in a temporary
 * database with Update and reading them back with ReLoad. Read saves the image, reads it into a
 * new collection with an optional new-data notice, and checks the result it expects. The
 * TroubleEventStore fixture builds a one-block record tied to an instrument with ROM number 3.
 */
#include "records/clsTroubleEvent.h"
#include "records/clsTroubleEvents.h"

#include "core/clsInstrument.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TempDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using Header = LogImageBuilder::Header;
constexpr qint32 TroubleArea = EventImageBuilder::TroubleEventArea;

DateValue TroubleBlockDate()
{
    return DateValue::fromDate(QDate(2024, 12, 31), QTime(23, 59, 59));
}

// Joins the bytes of each (gas, status) entry in the given order; an empty list gives an empty
// block body.
QByteArray TroubleEventEntries(std::initializer_list<std::pair<quint8, quint8>> entries)
{
    QByteArray bytes;
    for (const auto &[gas, status] : entries)
        bytes += EventImageBuilder::EventEntry(gas, status);
    return bytes;
}

// Reads an image holding the blocks (block number, header, entries) into a new collection.
std::unique_ptr<clsTroubleEvents> Read(const EventImageBuilder &image, QTemporaryDir &dir,
                                       bool expected = true, bool newDataNotice = false)
{
    // Always the same file name, so reading a changed image overwrites the previous file.
    const QString path = dir.filePath(QStringLiteral("BIN.DAT"));
    EXPECT_TRUE(image.SaveTo(path));
    auto events = std::make_unique<clsTroubleEvents>();
    // The notice setting must be in place before the walk to take effect.
    events->setNewDataNotice(newDataNotice);
    EXPECT_EQ(events->ReadBinaryLog(ImageSource::File(path)), expected);
    return events;
}
} // namespace

TEST(TroubleEventFields, SlotAccessorsAndClearing)
{
    clsTroubleEvent record;
    const DateValue before = DateValue::now();
    // 5000 is clamped to 1024.
    record.setDataCount(5000);
    EXPECT_EQ(record.DataCount(), 1024);
    record.setGasNo(5, 15);
    record.setDates(5, TroubleBlockDate());
    EXPECT_EQ(record.DateTimes(5), TroubleBlockDate());
    record.setDateTimes(6, TroubleBlockDate());
    EXPECT_EQ(record.Dates(6), TroubleBlockDate());
    // DateTimes checks the range and gives 0 at 1024, while Dates(1024) still returns a date no
    // earlier than construction.
    EXPECT_EQ(record.DateTimes(1024), DateValue(0.0));
    EXPECT_GE(record.Dates(1024).value(), before.value());

    record.ClearDatas();
    EXPECT_EQ(record.DataCount(), 0);
    // Clearing resets codes and dates but keeps gas numbers.
    EXPECT_EQ(record.GasNo(5), 15); // gas numbers stay
    EXPECT_GE(record.Dates(5).value(), before.value());
    EXPECT_GE(record.DateTimes(1023).value(), before.value());
}

TEST(TroubleEventArea, BlocksOfTheTroubleAreaBecomeTroubleRecords)
{
    QTemporaryDir dir;
    EventImageBuilder image;
    // Block 0 holds two entries and block 255 none; with 256-byte blocks, block 255 lies at 393216
    // + 255 × 256 = 458496.
    image.PutBlock(TroubleArea, 0, Header{}, TroubleEventEntries({{0x7F, 16}, {0x70, 2}}));
    image.PutBlock(TroubleArea, 255, Header{}, {});
    // A block in the alarm area is not read by this collection, so the count stays 2.
    image.PutBlock(EventImageBuilder::AlarmEventArea, 1, Header{}, TroubleEventEntries({{0x70, 2}})); // not this kind's
    const auto events = Read(image, dir, true, true);
    EXPECT_TRUE(events->MessageString().contains(QStringLiteral("Trouble Events")));
    ASSERT_EQ(events->Count(), 2);
    EXPECT_EQ(events->Item(1)->Key(), QStringLiteral("393216 L"));
    EXPECT_EQ(events->Item(2)->Key(), QStringLiteral("458496 L"));
    const auto first = events->Item(1);
    ASSERT_EQ(first->DataCount(), 2);
    EXPECT_EQ(first->GasNo(0), 15);
    // The test expects the entry (0x7F, 16) to read as gas 15, the body, with event code -130.
    EXPECT_EQ(first->Events(0), -130);
    // The date comes from the builder's default header, which equals TroubleBlockDate.
    EXPECT_EQ(first->Dates(1), TroubleBlockDate());

    Header damaged;
    damaged.gases[0].code = 0x24; // gas 2
    // The damaged block 1 (393472) lies between blocks 0 and 255: block 0 is read, block 1 is kept
    // with Error set, and block 255 is never reached.
    image.PutBlock(TroubleArea, 1, damaged, {});
    const auto cut = Read(image, dir, false);
    EXPECT_EQ(cut->Count(), 2);
    EXPECT_TRUE(cut->Item(2)->Error());
    EXPECT_TRUE(cut->FailLine().contains(QStringLiteral("393472 L")));
}

class TroubleEventStore : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every case needs a working temporary database.
        ASSERT_TRUE(db.IsValid());
        // The ROM number shows up later as Log_Head.RomNum.
        instrument.setRomNumber(3);
    }
    std::shared_ptr<clsTroubleEvent> Record(const QByteArray &entries)
    {
        EventImageBuilder image;
        image.PutBlock(TroubleArea, 0, Header{}, entries);
        const auto events = Read(image, dir);
        EXPECT_EQ(events->Count(), 1);
        const auto record = events->Item(1);
        // The record is tied to the instrument before any Update stores it.
        record->setInstrument(&instrument);
        return record;
    }
    int Rows(const QString &sql) { return db.Query(sql).RecordCount(); }

    TempDatabase db;
    QTemporaryDir dir;
    clsInstrument instrument;
};

TEST_F(TroubleEventStore, FirstStoreTakesEveryEventLaterStoresOnlyNewOnes)
{
    // Two equal entries of one block are two events on the first store.
    const auto record = Record(TroubleEventEntries({{0x7F, 16}, {0x7F, 16}, {0x70, 17}}));
    ASSERT_TRUE(record->Update()) << record->LastFailure().toStdString();

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("Trouble Events"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 6);
    // LogNo stays null because this record type is built not to write it.
    EXPECT_TRUE(head.IsNull(QStringLiteral("LogNo")));
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 3);
    EXPECT_EQ(head.TextField(QStringLiteral("FolderID")), QStringLiteral("-----"));

    DbRecordSet events = db.Query(QStringLiteral("Select * From Trouble_Event Order By SeqNo;"));
    ASSERT_EQ(events.RecordCount(), 3);
    EXPECT_EQ(events.TextField(QStringLiteral("GasName")), QStringLiteral("Body"));
    EXPECT_EQ(events.IntField(QStringLiteral("Alarm_Type")), -130);
    events.MoveLast();
    EXPECT_EQ(events.TextField(QStringLiteral("GasName")), QStringLiteral("CH4(100.0%LEL)"));
    // The test expects (0x70, 17) to store as the CH4 gas name with event code -131.
    EXPECT_EQ(events.IntField(QStringLiteral("Alarm_Type")), -131);

    // Under the row that exists now, each event is looked up first.
    ASSERT_TRUE(record->Update());
    // A new record holds one entry already stored, (0x7F, 16), and one new entry, so exactly one
    // row is added, for 4 in all, still under a single Log_Head row.
    ASSERT_TRUE(Record(TroubleEventEntries({{0x7F, 16}, {0x70, 18}}))->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Trouble_Event;")), 4);
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 1);
}

TEST_F(TroubleEventStore, ReLoadReadsTheTroubleRow)
{
    ASSERT_TRUE(Record(TroubleEventEntries({{0x7F, 16}}))->Update());
    clsTroubleEvent view;
    // Loads the trouble row by SeqNo 1, the only Log_Head row; its null LogNo reads back as 0.
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Trouble Events"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::LogNo).toInt(), 0);
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CH4"));
}
