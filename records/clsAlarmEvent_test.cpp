/*
 * Tests the decoding of alarm-event blocks built by EventImageBuilder and their storage in a
 * temporary database. DecodeAlarmEvent mirrors the collection's order of calls: SetHeader, two
 * bytes passed over, then SetData for each two-byte entry until an FF byte. The decode tests cover
 * gas numbers, event codes, dates, damaged blocks and the list's capacity. The AlarmEventStore
 * fixture attaches an instrument with ROM number 77 and checks the Log_Head and Alarm_Event rows
 * that Update writes and that ReLoad reads back.
 */
#include "records/clsAlarmEvent.h"

#include "core/GasCaption.h"
#include "core/clsInstrument.h"
#include "records/VariantValues.h"
#include "testsupport/EventImageBuilder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TempDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

namespace
{
using Header = LogImageBuilder::Header;
using GasBlock = LogImageBuilder::GasBlock;

// The date of LogImageBuilder's default header.
DateValue AlarmBlockDate()
{
    return DateValue::fromDate(QDate(2024, 12, 31), QTime(23, 59, 59));
}

// The 256 bytes of one alarm-event block.
QByteArray AlarmEventBlock(const Header &header, const QByteArray &entries, bool endMark = true)
{
    EventImageBuilder image;
    // PutBlock returns the block's offset in the image, and Slice takes the 256 bytes from there.
    const qint32 o = image.PutBlock(EventImageBuilder::AlarmEventArea, 0, header, entries, endMark);
    return image.Slice(o, 256);
}

// Decodes the block as the collection does: header, two bytes passed over, entries up to FF.
bool DecodeAlarmEvent(clsAlarmEvent &record, const QByteArray &block)
{
    qint16 st = 0;
    if (!record.SetHeader(block, st))
        return false;
    st += 2;
    // A block with no FF after its entries ends only when SetData fails.
    while (quint8(block.at(st)) != 0xFF)
        if (!record.SetData(block, st))
            return false;
    return true;
}

QByteArray AlarmEventEntries(std::initializer_list<std::pair<quint8, quint8>> entries)
{
    QByteArray bytes;
    for (const auto &[gas, status] : entries)
        bytes += EventImageBuilder::EventEntry(gas, status);
    return bytes;
}

Header TwoGases()
{
    Header header;
    GasBlock second;
    // The caption stored for this gas is "O2(25.0vol%)": a full scale of 250 shown with one
    // decimal place.
    second.code = 0x03;
    second.name = QStringLiteral("O2");
    second.full = 250;
    second.pointAndUnit = 0x01; // vol%, one place
    header.gases.push_back(second);
    return header;
}
} // namespace

TEST(AlarmEventDecode, EntriesBecomeEventsDatedWithTheBlock)
{
    struct Case {
        quint8 gasByte;
        quint8 status;
        qint16 gasNo;
        qint16 code;
    };
    // In every row the gas number is the gas byte minus 0x70, so 0x6F gives -1 and 0x00 gives
    // -112. Unknown status 99 gives -101, the NoValue marker.
    const Case cases[] = {
        {0x70, 2, 0, -104},  {0x71, 5, 1, -107},    {0x7F, 16, 15, -130},
        {0x6F, 0, -1, -102}, {0x00, 1, -112, -103}, {0x70, 99, 0, -101}, // a state the program does not know
    };
    QByteArray entries;
    for (const Case &c : cases)
        entries += EventImageBuilder::EventEntry(c.gasByte, c.status);
    clsAlarmEvent record;
    const QByteArray block = AlarmEventBlock(TwoGases(), entries);
    qint16 st = 0;
    ASSERT_TRUE(record.SetHeader(block, st));
    const qint16 afterHeader = st;
    st += 2;
    ASSERT_TRUE(record.SetData(block, st));
    // The first entry starts two bytes after the header and is itself two bytes long, so st ends 4
    // past the header.
    EXPECT_EQ(st, afterHeader + 4);
    while (quint8(block.at(st)) != 0xFF) {
        ASSERT_TRUE(record.SetData(block, st));
    }

    ASSERT_EQ(record.DataCount(), qint16(std::size(cases)));
    for (qint16 i = 0; i < record.DataCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(record.GasNo(i), cases[i].gasNo);
        EXPECT_EQ(record.Events(i), cases[i].code);
        EXPECT_EQ(record.Dates(i), AlarmBlockDate());
    }
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Dates).value<DateValue>(), AlarmBlockDate());
    EXPECT_FALSE(record.Error());
}

TEST(AlarmEventDecode, HeaderFieldsTheEventKindsLeaveAlone)
{
    clsAlarmEvent record;
    record.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("kept"));
    record.setGasBaseInfo(BaseInfoField::Sampling, 1);
    Header header = TwoGases();
    // Names and Sampling are set before decoding so the test can see that the decode leaves them
    // alone.
    header.gases[0].code = 0x42; // the code's range does not set Sampling here
    header.endCode = 0x08;
    header.range = {1, 2, 3, 4, 0xDDDD, 6};
    ASSERT_TRUE(DecodeAlarmEvent(record, AlarmEventBlock(header, AlarmEventEntries({{0x70, 1}}))));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("kept"));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Sampling).toInt(), 1);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::vol_lo).toInt(), 0xDDDD); // a plain number here
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::FolderID).toString(), QString());
    EXPECT_EQ(record.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CH4"));
    // Gas entry 1 stays empty even though the header carries a second gas block.
    EXPECT_TRUE(GasListInfoSource::IsEmpty(record.GasListInfo(1, GasInfoField::Name)));
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasBaseInfo(BaseInfoField::Last)));
    EXPECT_EQ(record.Dates(0), AlarmBlockDate());
}

TEST(AlarmEventDecode, DamagedBlocksFailAndSetError)
{
    struct Case {
        const char *what;
        Header header;
        QByteArray entries;
        bool endMark;
        qint16 eventsKept;
    };
    Header thirdGas;
    thirdGas.gases[0].code = 0x04;
    // These 96 bytes come before the first entry, so (256 - 96) / 2 = 80 entries fill the block
    // exactly and leave no room for the FF.
    const qint32 listAt = 60 + 26 + 1 + 7 + 2; // one gas block, no range block
    const QByteArray fillsTheBlock = AlarmEventEntries({{0x70, 1}}).repeated((256 - listAt) / 2);
    const Case cases[] = {
        {"gas block for gas 2", thirdGas, AlarmEventEntries({{0x70, 1}}), true, 0},
        {"no end mark before the end of the block", Header{}, fillsTheBlock, false,
         qint16((256 - listAt) / 2)},
        {"entry cut by the end of the block", Header{}, fillsTheBlock + QByteArray(1, char(0x70)), false,
         qint16((256 - listAt) / 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsAlarmEvent record;
        // left(256) keeps the block at its 256 bytes, so the entries run into the block's end.
        EXPECT_FALSE(DecodeAlarmEvent(record, AlarmEventBlock(c.header, c.entries, c.endMark).left(256)));
        EXPECT_TRUE(record.Error());
        EXPECT_FALSE(record.LastFailure().isEmpty());
        // Events decoded before the damage stay: none when the gas block is refused, 80 when the
        // block's end is reached.
        EXPECT_EQ(record.DataCount(), c.eventsKept);
    }
}

TEST(AlarmEventDecode, TheListHoldsAtMost1025Events)
{
    clsAlarmEvent record;
    const QByteArray block = AlarmEventBlock(Header{}, AlarmEventEntries({{0x70, 2}}));
    qint16 st = 0;
    ASSERT_TRUE(record.SetHeader(block, st));
    const qint16 entryAt = st + 2;
    // at is reset on each pass, so the one entry is decoded EventSlots times and fills every slot.
    for (int i = 0; i < EventLogRecord::EventSlots; ++i) {
        qint16 at = entryAt;
        ASSERT_TRUE(record.SetData(block, at));
    }
    qint16 at = entryAt;
    EXPECT_FALSE(record.SetData(block, at));
    // The refused entry leaves at where it was.
    EXPECT_EQ(at, entryAt);
    EXPECT_TRUE(record.Error());
    // The last slot is held but out of the accessors' reach.
    EXPECT_EQ(record.DataCount(), 1025);
    EXPECT_EQ(record.Events(1023), -104);
    EXPECT_EQ(record.Events(1024), 0);
    EXPECT_EQ(record.GasNo(-1), 0);
    const DateValue before = DateValue::now();
    // An index out of reach gives a date no earlier than the moment before the call, and 748 shows
    // that setters ignore such indexes.
    EXPECT_GE(record.Dates(1024).value(), before.value());
    EXPECT_GE(record.Dates(-1).value(), before.value());
    record.setEvents(1024, 5);
    record.setDates(-1, AlarmBlockDate());
    EXPECT_EQ(record.Events(1024), 0);
}

TEST(AlarmEventDecode, ClearDatasKeepsDatesLogNoAndGasOne)
{
    clsAlarmEvent record;
    const QByteArray block = AlarmEventBlock(TwoGases(), AlarmEventEntries({{0x71, 2}, {0x70, 3}}));
    ASSERT_TRUE(DecodeAlarmEvent(record, block));
    // 2 + 2 events: a second decode adds to the list rather than replacing it.
    ASSERT_TRUE(DecodeAlarmEvent(record, block)); // the same block again appends its events
    EXPECT_EQ(record.DataCount(), 4);
    record.setSeqNo(8);
    record.ClearDatas();
    EXPECT_EQ(record.DataCount(), 0);
    EXPECT_EQ(record.SeqNo(), 0);
    EXPECT_EQ(record.GasNo(0), 0);
    EXPECT_EQ(record.Events(1), 0);
    // The event date survives ClearDatas while the gas and code are zeroed.
    EXPECT_EQ(record.Dates(1), AlarmBlockDate());
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::LogNo).toInt(), 1);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Dates).value<DateValue>(), NoDate);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::UserID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(record.GasListInfo(0, GasInfoField::Point).toInt(), -101);
    EXPECT_EQ(modGasCommon::GasCaption(&record, 0), QString::fromLatin1(modGasCommon::BlankGasCaption));
}

class AlarmEventStore : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid());
        // A new Log_Head row takes this as its RomNum.
        instrument.setRomNumber(77);
    }
    // A record decoded from one block, with the instrument attached.
    std::shared_ptr<clsAlarmEvent> Record(const Header &header, const QByteArray &entries)
    {
        auto record = std::make_shared<clsAlarmEvent>();
        EXPECT_TRUE(DecodeAlarmEvent(*record, AlarmEventBlock(header, entries)));
        record->setInstrument(&instrument);
        return record;
    }
    int Rows(const QString &sql) { return db.Query(sql).RecordCount(); }

    TempDatabase db;
    clsInstrument instrument;
};

TEST_F(AlarmEventStore, FirstStoreMakesTheRowAndOneRowPerDistinctEvent)
{
    Header header = TwoGases();
    header.logNo = 12;
    header.stationID = QString();
    header.endCode = 0x08;
    header.range = {10, 20, 30, 40, 50, 60};
    // The header has log number 12, no station ID, range words 10 to 60, and four entries of which
    // one repeats.
    auto record = Record(header, AlarmEventEntries({{0x70, 2}, {0x71, 5}, {0x70, 2}, {0x7F, 16}}));
    ASSERT_TRUE(record->Update()) << record->LastFailure().toStdString();

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("Alarm Events"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 5);
    EXPECT_EQ(head.IntField(QStringLiteral("LogNo")), 12);
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 77);
    EXPECT_EQ(head.TextField(QStringLiteral("UserID")), QStringLiteral("USER"));
    // A missing station ID is stored as 16 dashes.
    EXPECT_EQ(head.TextField(QStringLiteral("StationID")), QString(16, QLatin1Char('-')));
    EXPECT_EQ(head.TextField(QStringLiteral("FolderID")), QStringLiteral("-----"));
    // The default -1 tells a NULL apart from the stored 0.
    EXPECT_EQ(head.IntField(QStringLiteral("Sampling"), -1), 0);
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount"), -1), 0);
    EXPECT_EQ(head.IntField(QStringLiteral("vol_hi")), 60);
    EXPECT_EQ(head.TextField(QStringLiteral("Gas1Name")), QStringLiteral("CH4"));
    EXPECT_DOUBLE_EQ(head.RealField(QStringLiteral("Gas1Full")), 100.0);
    EXPECT_DOUBLE_EQ(head.RealField(QStringLiteral("Gas1Warning")), 20.0);
    EXPECT_TRUE(head.IsNull(QStringLiteral("Gas2Name")));
    EXPECT_EQ(record->SeqNo(), 0);

    DbRecordSet events = db.Query(QStringLiteral("Select * From Alarm_Event Order By SeqNo;"));
    ASSERT_EQ(events.RecordCount(), 3); // the repeated gas-0 ALARM of the block is one row
    const struct {
        qint64 gasNo;
        const char *name;
        qint64 type;
    } expected[] = {{0, "CH4(100.0%LEL)", -104}, {1, "O2(25.0vol%)", -107}, {15, "----(---)", -130}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(events.IntField(QStringLiteral("RelNo")), 1);
        EXPECT_EQ(events.IntField(QStringLiteral("GasNo")), e.gasNo);
        EXPECT_EQ(events.TextField(QStringLiteral("GasName")), QLatin1String(e.name));
        EXPECT_EQ(events.IntField(QStringLiteral("Alarm_Type")), e.type);
        EXPECT_EQ(events.DateField(QStringLiteral("Dates")), AlarmBlockDate());
        events.MoveNext();
    }
}

TEST_F(AlarmEventStore, LaterStoresAddOnlyNewEventsUnderTheSameRow)
{
    ASSERT_TRUE(Record(Header{}, AlarmEventEntries({{0x70, 2}}))->Update());
    // An old date is planted so that the next new-event store can be seen moving it.
    ASSERT_TRUE(db.Execute(QStringLiteral("Update Log_Head Set Dates = 3.0;")));
    ASSERT_TRUE(Record(Header{}, AlarmEventEntries({{0x70, 2}}))->Update()); // stored already

    Header later;
    later.logNo = 40;
    later.userID = QStringLiteral("  user  "); // blanks and letter case do not make another instrument
    later.date = LogImageBuilder::Date(2025, 1, 2, 3, 4, 5);
    // These two events carry a new date, so both count as new; with the first store's event that
    // makes three rows.
    ASSERT_TRUE(Record(later, AlarmEventEntries({{0x70, 2}, {0x70, 1}}))->Update());

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_GT(head.DateField(QStringLiteral("Dates")).value(), 3.0); // moved to the present
    EXPECT_EQ(head.IntField(QStringLiteral("LogNo")), 1);            // the first store's value stays
    EXPECT_EQ(Rows(QStringLiteral("Select * From Alarm_Event Where RelNo = 1;")), 3);

    // The same event of another instrument is its own.
    Header other;
    // An apostrophe in the serial number also exercises the doubled quote in the query below.
    other.serialNo = "O'Brien";
    ASSERT_TRUE(Record(other, AlarmEventEntries({{0x70, 2}}))->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where SerialNo = 'O''Brien' And Types = 5;")), 1);
    // One row more than the three above, under the other instrument's row.
    EXPECT_EQ(Rows(QStringLiteral("Select * From Alarm_Event;")), 4);
}

TEST_F(AlarmEventStore, RecordsThatAreNotStored)
{
    // Without events no database is opened.
    clsAlarmEvent empty;
    ASSERT_TRUE(DecodeAlarmEvent(empty, AlarmEventBlock(Header{}, {})));
    // With the database file moved away, an empty record must still report success and must not
    // create the file.
    ASSERT_TRUE(QFile::rename(db.Path(), db.Path() + QStringLiteral(".away")));
    EXPECT_TRUE(empty.Update());
    EXPECT_FALSE(QFile::exists(db.Path()));
    ASSERT_TRUE(QFile::rename(db.Path() + QStringLiteral(".away"), db.Path()));

    // A record that failed to decode stores nothing, not even under a stray row.
    auto flagged = Record(Header{}, AlarmEventEntries({{0x70, 2}}));
    flagged->setError(true);
    // Update reports success for an errored record, and 886 shows that nothing was written.
    EXPECT_TRUE(flagged->Update());

    // A new row needs the instrument's ROM number.
    auto unattached = Record(Header{}, AlarmEventEntries({{0x70, 2}}));
    unattached->setInstrument(nullptr);
    // No row exists yet and there is no ROM number to make one, so Update fails and writes
    // nothing.
    EXPECT_FALSE(unattached->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 0);
    EXPECT_EQ(Rows(QStringLiteral("Select * From Alarm_Event;")), 0);

    // Once the row exists, the instrument is not needed.
    ASSERT_TRUE(Record(Header{}, AlarmEventEntries({{0x70, 2}}))->Update());
    auto more = Record(Header{}, AlarmEventEntries({{0x70, 3}}));
    more->setInstrument(nullptr);
    EXPECT_TRUE(more->Update());
    // The code-3 event is added under the existing row next to the first one.
    EXPECT_EQ(Rows(QStringLiteral("Select * From Alarm_Event;")), 2);
}

TEST_F(AlarmEventStore, AFailureStoresNothingOfTheUpdate)
{
    // With the event table gone the event insert fails, and the Log_Head row written in the same
    // transaction is not kept either.
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table Alarm_Event;")));
    auto record = Record(Header{}, AlarmEventEntries({{0x70, 2}}));
    EXPECT_FALSE(record->Update());
    EXPECT_FALSE(record->LastFailure().isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 0);
}

TEST_F(AlarmEventStore, ReLoadShowsOnlyTheRowLoaded)
{
    ASSERT_TRUE(Record(TwoGases(), AlarmEventEntries({{0x70, 2}}))->Update());
    // This row has only SeqNo and Types, so every other column is NULL.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (2, 5);")));

    clsAlarmEvent view;
    ASSERT_TRUE(DecodeAlarmEvent(view, AlarmEventBlock(TwoGases(), AlarmEventEntries({{0x70, 2}}))));
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    // The decoded events are not carried over by ReLoad.
    EXPECT_EQ(view.DataCount(), 0); // a stored log's events are read from its table
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Alarm Events"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::LogNo).toInt(), 0); // not a column it reads: no leftover
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("-----"));
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CH4"));

    view.setSeqNo(2); // a row of NULLs
    ASSERT_TRUE(view.ReLoad());
    // NULL columns read back as defaults: "Name None", "00/00", twenty dashes, Point and MaxDate
    // -101, Enable true.
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Name None"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("00/00"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::LogNo).toInt(), 0);
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Name).toString(), QString());
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Point).toInt(), -101);
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::MaxDate).value<DateValue>(), DateValue(-101));
    EXPECT_TRUE(view.GasListInfo(0, GasInfoField::Enable).toBool());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Dates).value<DateValue>().toGeneralDate(), QString())
        << "a NULL date stays empty";

    view.setSeqNo(3);
    // SeqNo 3 has no row, so ReLoad fails and leaves Names empty.
    EXPECT_FALSE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QString());
}

TEST_F(AlarmEventStore, GasNamesKeepToTheirTwentyCharacters)
{
    Header header;
    header.gases[0].name = QStringLiteral("ABCDEFGHIJ");
    header.gases[0].full = 65535;
    header.gases[0].pointAndUnit = 0x23; // ppm, three places: "ABCDEFGHIJ(65.535ppm)"
    ASSERT_TRUE(Record(header, AlarmEventEntries({{0x70, 2}}))->Update());
    DbRecordSet events = db.Query(QStringLiteral("Select GasName From Alarm_Event;"));
    ASSERT_EQ(events.RecordCount(), 1);
    // The full caption has 21 characters, and the stored one keeps the first 20, dropping the
    // closing bracket.
    EXPECT_EQ(events.TextField(QStringLiteral("GasName")), QStringLiteral("ABCDEFGHIJ(65.535ppm"));
}
