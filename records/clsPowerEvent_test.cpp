/*
 * Tests how power-event blocks are decoded into a record, the slot limits of its accessors, its
 * blank gas interface, and how Update stores the events in a temporary database. Storing makes one
 * Log_Head row per instrument identity with Power_Event rows under it. It skips events whose time
 * to the second is already stored. Reloading reads a header row by SeqNo. Blocks come from a
 * memory-image builder, so each SetData sees the same layout as a block read from an image.
 */
#include "records/clsPowerEvent.h"

#include "core/GasCaption.h"
#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "records/PowerEventDates_test.h"
#include "records/VariantValues.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
// Puts one event at image offset 0 and returns the first 256 bytes, more than the 9 bytes SetData
// needs, as a block read from an image would be.
QByteArray PowerEventBlock(quint16 logCnt, const QByteArray &date, quint8 type)
{
    LogImageBuilder image;
    image.PutPowerEvent(0, logCnt, date, type);
    return image.Slice(0, 256);
}
} // namespace

TEST(PowerEventDecode, BlockFields)
{
    struct Case {
        QByteArray block;
        qint32 logCnt;
        bool on;
        DateValue date;
    };
    // The cases check the counter's byte order (0xFF00 reads 65280, not 255), that only type 1 is
    // on (type 2 and 0xFF are off), and that the erased date pattern decodes to NoDate.
    const Case cases[] = {
        {PowerEventBlock(0x1234, May6, 1), 0x1234, true, *DateValue::fromParts(2024, 5, 6, 7, 8, 9)},
        {PowerEventBlock(0xFF00, May6, 0), 65280, false, *DateValue::fromParts(2024, 5, 6, 7, 8, 9)},
        {PowerEventBlock(0x00FF, May6, 2), 255, false, *DateValue::fromParts(2024, 5, 6, 7, 8, 9)},
        {PowerEventBlock(1, LogImageBuilder::Date(2255, 255, 255, 255, 255, 255), 0xFF), 1, false, NoDate},
    };
    clsPowerEvent record;
    for (const Case &c : cases)
        ASSERT_TRUE(record.SetData(c.block));
    ASSERT_EQ(record.DataCount(), 4);
    // Slots fill in call order, so case i sits in slot i.
    for (qint16 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.LogCnt(i), cases[i].logCnt);
        EXPECT_EQ(record.Flags(i), cases[i].on);
        EXPECT_EQ(record.Dates(i), cases[i].date);
    }
}

TEST(PowerEventDecode, FullListAndShortBlockChangeNothing)
{
    clsPowerEvent record;
    // Eight bytes is one short of BlockBytes, so the block is refused before any slot is touched.
    EXPECT_FALSE(record.SetData(QByteArray(8, '\0')));
    EXPECT_EQ(record.DataCount(), 0);
    const QByteArray block = PowerEventBlock(7, May6, 1);
    // All 1025 slots accept a block, and the last one lands in slot 1024.
    for (int i = 0; i < clsPowerEvent::EventSlots; ++i)
        ASSERT_TRUE(record.SetData(block));
    EXPECT_FALSE(record.SetData(block));
    EXPECT_FALSE(record.LastFailure().isEmpty());
    // Slot 1024 is filled but out of the accessors' reach.
    EXPECT_EQ(record.LogCnt(1023), 7);
    EXPECT_EQ(record.LogCnt(1024), 0);
    EXPECT_FALSE(record.Flags(1024));
    EXPECT_EQ(record.Dates(1024), DateValue(0.0));
    // A negative index is also out of range and gives the zero date, not NoDate.
    EXPECT_EQ(record.Dates(-1), DateValue(0.0));
}

TEST(PowerEventFields, SharedInterfaceAnswers)
{
    clsPowerEvent record;
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasBaseInfo(BaseInfoField::Last)));
    EXPECT_TRUE(GasListInfoSource::IsEmpty(record.GasListInfo(1, GasInfoField::Name)));
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasListInfo(0, 16)));
    record.setGasBaseInfo(BaseInfoField::Dcount, 12);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Dcount).toInt(), 12);
    // 5000 is capped to 1024; -3 is stored unchanged, and such a count makes the next SetData
    // refuse.
    record.setDataCount(5000);
    EXPECT_EQ(record.DataCount(), 1024);
    record.setDataCount(-3);
    EXPECT_EQ(record.DataCount(), -3);
}

TEST(PowerEventFields, GasCaptionIsBlankEvenWithANamedGas)
{
    clsPowerEvent record;
    record.setGasListInfo(0, GasInfoField::Name, QStringLiteral("CO"));
    record.setGasListInfo(0, GasInfoField::Full, 500.0f);
    record.setGasListInfo(0, GasInfoField::Unit, QStringLiteral("ppm"));
    ASSERT_EQ(record.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CO"));
    // The NoGasCaption base makes the caption blank whatever gas 0 holds.
    EXPECT_EQ(modGasCommon::GasCaption(&record, 0), QString::fromLatin1(modGasCommon::BlankGasCaption));
}

class PowerEventStore : public ::testing::Test
{
  protected:
    // The stored row turns the empty StationID into 16 dashes. RomNum 77 is checked later as the
    // value kept from the first store.
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid());
        instrument = &instrumentRecord;
        instrument->setUserID(QStringLiteral("USER1"));
        instrument->setStationID(QString());
        instrument->setSerialNo(QStringLiteral("SN9"));
        instrument->setRomNumber(77);
    }
    // Fills a fresh record from the given blocks and attaches the fixture's instrument, whose
    // identity decides which Log_Head row the events go under.
    std::shared_ptr<clsPowerEvent> Events(std::initializer_list<QByteArray> blocks)
    {
        auto record = std::make_shared<clsPowerEvent>();
        for (const QByteArray &block : blocks)
            EXPECT_TRUE(record->SetData(block));
        record->setInstrument(instrument);
        return record;
    }
    int Rows(const QString &sql) { return db.Query(sql).RecordCount(); }

    TempDatabase db;
    clsInstrument instrumentRecord;
    clsInstrument *instrument = nullptr;
};

TEST_F(PowerEventStore, FirstStoreMakesTheInstrumentsRowAndItsEvents)
{
    const QByteArray erased = LogImageBuilder::Date(2255, 255, 255, 255, 255, 255);
    // Blocks 2 and 3 both carry the erased date, so they share one second.
    auto record = Events({PowerEventBlock(1, May6, 1), PowerEventBlock(2, erased, 0), PowerEventBlock(3, erased, 1)});
    ASSERT_TRUE(record->Update()) << record->LastFailure().toStdString();

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("Power Events"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 7);
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 77);
    EXPECT_EQ(head.TextField(QStringLiteral("UserID")), QStringLiteral("USER1"));
    // The empty StationID is stored as 16 dashes and the FolderID as five.
    EXPECT_EQ(head.TextField(QStringLiteral("StationID")), QString(16, QLatin1Char('-')));
    EXPECT_EQ(head.TextField(QStringLiteral("FolderID")), QStringLiteral("-----"));
    EXPECT_EQ(head.TextField(QStringLiteral("Gas1Name")), QStringLiteral(" "));
    EXPECT_EQ(head.TextField(QStringLiteral("Gas1Unit")), QStringLiteral(" "));
    EXPECT_FALSE(head.YesNoField(QStringLiteral("Gas1Enable"), true));
    EXPECT_EQ(head.DateField(QStringLiteral("Gas1MaxDate")), NoDate);
    EXPECT_DOUBLE_EQ(head.RealField(QStringLiteral("Gas1Ratio")), -101.0);
    EXPECT_TRUE(head.IsNull(QStringLiteral("Last")));
    EXPECT_TRUE(head.IsNull(QStringLiteral("LogNo")));
    // Storing leaves the record's own SeqNo at 0.
    EXPECT_EQ(record->SeqNo(), 0);

    // The two events of the erased time share the second: only the first is a row.
    DbRecordSet events = db.Query(QStringLiteral("Select * From Power_Event Order By SeqNo;"));
    ASSERT_EQ(events.RecordCount(), 2);
    EXPECT_EQ(events.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(events.IntField(QStringLiteral("RelNo")), 1);
    EXPECT_EQ(events.IntField(QStringLiteral("LogCnt")), 1);
    EXPECT_EQ(events.DateField(QStringLiteral("Dates")), *DateValue::fromParts(2024, 5, 6, 7, 8, 9));
    EXPECT_TRUE(events.YesNoField(QStringLiteral("Power_Type")));
    events.MoveNext();
    EXPECT_EQ(events.IntField(QStringLiteral("SeqNo")), 2);
    EXPECT_EQ(events.DateField(QStringLiteral("Dates")), NoDate);
    EXPECT_FALSE(events.YesNoField(QStringLiteral("Power_Type"), true));
}

TEST_F(PowerEventStore, LaterStoresAddOnlyNewEventsUnderTheSameRow)
{
    // A foreign row with SeqNo 10 makes the power-event row take SeqNo 11, which the later RelNo
    // check relies on.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (10, 11);")));
    ASSERT_TRUE(Events({PowerEventBlock(1, May6, 1)})->Update());
    // Backdating the row to 3.0 lets the next store show that it re-dates the row.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Dates = 3.0 Where SeqNo = 11;")));

    instrument->setRomNumber(99);
    // The first block repeats the stored May6 second and is skipped; the second is one second
    // later and becomes Power_Event row 2.
    auto again = Events({PowerEventBlock(9, May6, 0), PowerEventBlock(2, LogImageBuilder::Date(2024, 5, 6, 7, 8, 10), 0)});
    ASSERT_TRUE(again->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where Types = 7;")), 1);
    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head Where SeqNo = 11;"));
    EXPECT_GT(head.DateField(QStringLiteral("Dates")).value(), 3.0); // moved to the present
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 77);          // the first store's value stays
    DbRecordSet events = db.Query(QStringLiteral("Select * From Power_Event Order By SeqNo;"));
    ASSERT_EQ(events.RecordCount(), 2);
    events.MoveLast();
    EXPECT_EQ(events.IntField(QStringLiteral("SeqNo")), 2);
    EXPECT_EQ(events.IntField(QStringLiteral("LogCnt")), 2);
    EXPECT_EQ(events.IntField(QStringLiteral("RelNo")), 11);

    // Another identity gets its own row; the comparison ignores letter case, as stored texts do.
    instrument->setUserID(QStringLiteral("user1"));
    ASSERT_TRUE(Events({PowerEventBlock(3, LogImageBuilder::Date(2024, 6, 1, 0, 0, 0), 1)})->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where Types = 7;")), 1);
    // A new serial number is a new identity; the apostrophe must reach the row intact, since the
    // doubled quote in the query below finds it.
    instrument->setSerialNo(QStringLiteral("O'Brien"));
    ASSERT_TRUE(Events({PowerEventBlock(3, May6, 1)})->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where Types = 7;")), 2);
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where SerialNo = 'O''Brien';")), 1);
}

TEST_F(PowerEventStore, WithoutEventsNoDatabaseIsOpened)
{
    auto empty = Events({});
    // With the database file removed, a true result and no new file show that an empty record
    // never opens it.
    ASSERT_TRUE(QFile::remove(db.Path()));
    EXPECT_TRUE(empty->Update()); // opens no database
    EXPECT_FALSE(QFile::exists(db.Path()));
}

TEST_F(PowerEventStore, RecordsWithErrorOrWithoutInstrumentStoreNothing)
{
    auto flagged = Events({PowerEventBlock(1, May6, 1)});
    // With Error set, Update succeeds while storing nothing; a missing instrument instead fails,
    // and neither case leaves rows.
    flagged->setError(true);
    EXPECT_TRUE(flagged->Update());
    auto unattached = Events({PowerEventBlock(1, May6, 1)});
    unattached->setInstrument(nullptr);
    EXPECT_FALSE(unattached->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Select * From Power_Event;")), 0);
}

TEST_F(PowerEventStore, AFailureStoresNothingOfTheUpdate)
{
    // Without Power_Event the event insert fails, and the Log_Head row made in the same
    // transaction is rolled back too.
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table Power_Event;")));
    auto record = Events({PowerEventBlock(1, May6, 1)});
    EXPECT_FALSE(record->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 0);
}

TEST_F(PowerEventStore, ReLoadReadsTheHeaderRowAfresh)
{
    ASSERT_TRUE(Events({PowerEventBlock(1, May6, 1)})->Update());
    // A bare row with only SeqNo, Types and Dcount shows which defaults ReLoad gives for null
    // columns.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Dcount) Values (2, 7, 4);")));
    clsPowerEvent view;
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SN9"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("-----"));
    EXPECT_NE(view.GasBaseInfo(BaseInfoField::Dates).value<DateValue>(), NoDate);

    view.setSeqNo(2);
    ASSERT_TRUE(view.ReLoad());
    // Null columns come back as placeholders: Name None, 20 dashes, 00/00, and gas 0 enabled.
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Name None"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("00/00"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Dcount).toInt(), 4);
    EXPECT_TRUE(view.GasListInfo(0, GasInfoField::Enable).toBool());

    view.setSeqNo(3);
    // A SeqNo with no row fails and leaves the header in its cleared state, with empty Names and
    // Dcount 0.
    EXPECT_FALSE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QString());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Dcount).toInt(), 0);
}
