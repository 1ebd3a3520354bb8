/*
 * Tests clsAlarmEvents against memory images built with EventImageBuilder and saved by
 * ImageFolder. It checks which blocks become records and in what order, how a damaged or cut block
 * ends the read and is named in FailLine, how repeated imports land in a TempDatabase, and when
 * the new-data notice lists serial numbers. The AlarmEventWalk fixture gives each test one folder
 * and one collection, and every read in that test decodes into that collection; tests that need a
 * clean collection declare their own.
 */
#include "records/clsAlarmEvents.h"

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
// Image offset of the alarm-event area's first block; block n is keyed at this offset plus n ×
// 256, so block 0 is "327680 L", block 7 is "329472 L" and block 255 is "392960 L".
constexpr qint32 AlarmEventsArea = EventImageBuilder::AlarmEventArea;

// Joins one EventEntry per (gas, status) pair, in the order given, into the entry bytes of one
// block.
QByteArray AlarmEventsEntries(std::initializer_list<std::pair<quint8, quint8>> entries)
{
    QByteArray bytes;
    for (const auto &[gas, status] : entries)
        bytes += EventImageBuilder::EventEntry(gas, status);
    return bytes;
}

class AlarmEventWalk : public ::testing::Test
{
  protected:
    // Without a name every call saves under BIN.DAT, so a test that saves twice is handed the path
    // of the same name each time.
    QString Save(const QByteArray &bytes, const QString &name = QStringLiteral("BIN.DAT"))
    {
        return images.Save(bytes, name);
    }

    ImageFolder images;
    clsAlarmEvents events;
};
} // namespace

// An image with nothing put into it has no block marked EE EE: the read still succeeds, gives no
// records and leaves FailLine empty.
TEST_F(AlarmEventWalk, ErasedAreaGivesNoRecords)
{
    EXPECT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(EventImageBuilder().Bytes()))));
    EXPECT_EQ(events.Count(), 0);
    EXPECT_EQ(events.FailLine(), QString());
}

TEST_F(AlarmEventWalk, EveryUsedBlockIsARecordInBlockOrder)
{
    EventImageBuilder image;
    Header second;
    second.logNo = 2;
    // The blocks are put out of order (255, 0, 7), yet the records come out in block order:
    // Item(1) is block 0, Item(2) is block 7 and Item(3) is block 255.
    image.PutBlock(AlarmEventsArea, 255, second, AlarmEventsEntries({{0x70, 2}, {0x71, 3}, {0x70, 5}}));
    image.PutBlock(AlarmEventsArea, 0, Header{}, {});
    image.PutBlock(AlarmEventsArea, 7, Header{}, AlarmEventsEntries({{0x70, 1}}));
    image.PutHex(AlarmEventsArea + 0x300, "EE FE"); // only EE EE marks a used block
    // Neither mixed mark, at block 3 (0x300) or block 4 (0x400), makes a record, so the count
    // stays at three.
    image.PutHex(AlarmEventsArea + 0x400, "FE EE");
    clsInstrument instrument;
    // The instrument is set before the read, and every decoded record then carries it, as Item(2)
    // shows.
    events.setInstruments(&instrument);
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(image.Bytes()))));
    ASSERT_EQ(events.Count(), 3);
    EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("327680 L"));
    EXPECT_EQ(events.Item(2)->Key(), QStringLiteral("329472 L"));
    EXPECT_EQ(events.Item(3)->Key(), QStringLiteral("392960 L"));
    EXPECT_EQ(events.Item(1)->DataCount(), 0);
    EXPECT_EQ(events.Item(3)->DataCount(), 3);
    EXPECT_EQ(events.Item(3)->Events(2), -107);
    EXPECT_EQ(events.Item(3)->GasBaseInfo(BaseInfoField::LogNo).toInt(), 2);
    EXPECT_EQ(events.Item(2)->Instrument(), &instrument);
    EXPECT_EQ(events.Item(2)->SeqNo(), 0);

    // A second read decodes into the same records: their events appear twice.
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(image.Bytes()))));
    EXPECT_EQ(events.Count(), 3);
    // Block 255 held three entries, so its record now holds six, and Events(5) repeats what
    // Events(2) held after the first read.
    EXPECT_EQ(events.Item(3)->DataCount(), 6);
    EXPECT_EQ(events.Item(3)->Events(5), -107);
}

// Block 1 (key "327936 L") is damaged in each case. The read returns false, keeps block 0's good
// record and block 1's record flagged Error, and never reaches block 2, so the count is two.
TEST_F(AlarmEventWalk, ADamagedBlockEndsTheReadAndIsReported)
{
    struct Case {
        const char *what;
        Header header;
        QByteArray entries;
        bool endMark;
    };
    Header thirdGas;
    thirdGas.gases[0].code = 0x04;
    const Case cases[] = {
        {"gas block for gas 2", thirdGas, AlarmEventsEntries({{0x70, 1}}), true},
        {"no end mark in the block", Header{}, QByteArray(256, char(0x70)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EventImageBuilder image;
        image.PutBlock(AlarmEventsArea, 0, Header{}, AlarmEventsEntries({{0x70, 2}}));
        // left(256) caps the entries at the 256 bytes of a block; with endMark false, the block of
        // 0x70 bytes carries no end mark.
        image.PutBlock(AlarmEventsArea, 1, c.header, c.entries.left(256), c.endMark);
        image.PutBlock(AlarmEventsArea, 2, Header{}, AlarmEventsEntries({{0x70, 3}}));
        // A fresh collection per case, so records from an earlier case are not counted.
        clsAlarmEvents read;
        EXPECT_FALSE(read.ReadBinaryLog(ImageSource::File(Save(image.Bytes()))));
        ASSERT_EQ(read.Count(), 2);
        EXPECT_FALSE(read.Item(1)->Error());
        EXPECT_TRUE(read.Item(2)->Error());
        EXPECT_TRUE(read.FailLine().contains(QStringLiteral("327936 L")));
    }
}

TEST_F(AlarmEventWalk, ShortOrMissingFiles)
{
    EventImageBuilder image;
    image.PutBlock(AlarmEventsArea, 0, Header{}, AlarmEventsEntries({{0x70, 2}}));
    image.PutBlock(AlarmEventsArea, 1, Header{}, AlarmEventsEntries({{0x70, 3}}));

    // Ends with the first block: the rest of the area is not there to read.
    EXPECT_TRUE(events.ReadBinaryLog(ImageSource::File(Save(image.Bytes().left(AlarmEventsArea + 0x100), QStringLiteral("a.dat")))));
    EXPECT_EQ(events.Count(), 1);

    // Ends inside the second block: no record of it, and the read says so.
    clsAlarmEvents cut;
    // AlarmEventsArea + 0x180 ends 128 bytes into block 1, so that block is named in FailLine and
    // only block 0 becomes a record.
    EXPECT_FALSE(cut.ReadBinaryLog(ImageSource::File(Save(image.Bytes().left(AlarmEventsArea + 0x180), QStringLiteral("b.dat")))));
    EXPECT_EQ(cut.Count(), 1);
    EXPECT_TRUE(cut.FailLine().contains(QStringLiteral("327936 L")));

    clsAlarmEvents none;
    const QString missing = images.Path(QStringLiteral("none.dat"));
    // A missing path fails with a line in FailLine, and the read does not create the file.
    EXPECT_FALSE(none.ReadBinaryLog(ImageSource::File(missing)));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(none.FailLine().isEmpty());
}

// Two passes over one image into one database. Block 1 repeats block 0's first event, block 2
// comes from serial SN0002, and block 3's header is damaged. Each pass reports the damage yet
// still gives four records, and Update stores each of them. Afterwards Log_Head holds two rows of
// Types 5 and Alarm_Event holds three rows, so neither the repeat within the image nor the second
// pass adds rows.
TEST(AlarmEventImport, ImportingAnImageTwiceStoresEachEventOnce)
{
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    ImageFolder images;
    EventImageBuilder image;
    Header other;
    other.serialNo = "SN0002";
    image.PutBlock(AlarmEventsArea, 0, Header{}, AlarmEventsEntries({{0x70, 2}, {0x70, 1}}));
    image.PutBlock(AlarmEventsArea, 1, Header{}, AlarmEventsEntries({{0x70, 2}})); // the same event again
    image.PutBlock(AlarmEventsArea, 2, other, AlarmEventsEntries({{0x70, 2}}));
    Header damaged;
    damaged.gases[0].code = 0x05;
    image.PutBlock(AlarmEventsArea, 3, damaged, AlarmEventsEntries({{0x70, 6}}));
    const QString path = images.Path(QStringLiteral("BIN.DAT"));
    ASSERT_TRUE(image.SaveTo(path));

    clsInstrument instrument;
    instrument.setRomNumber(5);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        clsAlarmEvents events;
        events.setInstruments(&instrument);
        EXPECT_FALSE(events.ReadBinaryLog(ImageSource::File(path))); // the damaged block is reported
        ASSERT_EQ(events.Count(), 4);
        for (const auto &record : events)
            ASSERT_TRUE(record->Update()) << record->LastFailure().toStdString();
    }
    EXPECT_EQ(db.Query(QStringLiteral("Select * From Log_Head Where Types = 5;")).RecordCount(), 2);
    // Joins each event to its header row through RelNo = SeqNo, in the order the events were
    // stored; the third row is the event of the SN0002 block.
    DbRecordSet rows = db.Query(QStringLiteral(
        "Select E.Alarm_Type, H.SerialNo From Alarm_Event E, Log_Head H Where E.RelNo = H.SeqNo "
        "Order By E.SeqNo;"));
    ASSERT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(rows.IntField(QStringLiteral("Alarm_Type")), -104);
    rows.MoveNext();
    EXPECT_EQ(rows.IntField(QStringLiteral("Alarm_Type")), -103);
    rows.MoveNext();
    EXPECT_EQ(rows.TextField(QStringLiteral("SerialNo")), QStringLiteral("SN0002"));
}

// Block 1 repeats block 0's default serial, which MessageList shows as SN0001, and block 2 comes
// from OTHER. Without setNewDataNotice the read leaves MessageString empty. With it, the message
// names the collection by the name it was built with, and the list holds each serial once, padded
// to twelve characters, with slot 2 left empty.
TEST_F(AlarmEventWalk, NewDataNoticeNamesTheKindOnlyWhileSwitchedOn)
{
    EventImageBuilder image;
    Header other;
    other.serialNo = "OTHER";
    image.PutBlock(AlarmEventsArea, 0, Header{}, {});
    image.PutBlock(AlarmEventsArea, 1, Header{}, {});
    image.PutBlock(AlarmEventsArea, 2, other, {});
    const QString path = Save(image.Bytes());
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_EQ(events.MessageString(), QString());

    clsAlarmEvents noticed;
    noticed.setNewDataNotice(true);
    ASSERT_TRUE(noticed.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_TRUE(noticed.MessageString().contains(QStringLiteral("Alarm Events")));
    EXPECT_EQ(noticed.MessageList().Slot(0).left(12), QStringLiteral("SN0001      "));
    EXPECT_EQ(noticed.MessageList().Slot(1).left(12), QStringLiteral("OTHER       "));
    EXPECT_EQ(noticed.MessageList().Slot(2), QString());
}
