// The road of a log-data download: the image's snap shots and power events are decoded into new
// collections, every record gets the connected instrument and is stored; a second import of the same
// image adds nothing.
#include "core/clsInstrument.h"
#include "records/clsPowerEvents.h"
#include "records/clsSnapShots.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/TempDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using Shot = LogImageBuilder::SnapShot;

// What the download's import does with a collection: decode, attach, store every record.
template <class Collection>
bool Import(const QString &image, clsInstrument *connected, bool *stored = nullptr)
{
    // A fresh collection each call, so the second round decodes the image anew and relies on
    // storage to skip what is already there.
    Collection records;
    // The read result is returned, but the records decoded before a failure are still stored
    // below.
    const bool read = records.ReadBinaryLog(ImageSource::File(image));
    bool allStored = true;
    for (qint32 i = 1; i <= records.Count(); ++i) {
        const auto record = records.Item(i);
        record->setInstrument(connected);
        // Update is evaluated first, so one failed record does not stop the rest from being
        // stored.
        allStored = record->Update() && allStored;
    }
    if (stored)
        *stored = allStored;
    return read;
}

class DownloadImport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid());
        // Points at a fixture member, so the instrument lives exactly as long as the test.
        connected = &connectedRecord;
        connected->setUserID(QStringLiteral("OPERATOR"));
        connected->setStationID(QStringLiteral("PLANT-2"));
        connected->setSerialNo(QStringLiteral("VQ0042"));
        connected->setRomNumber(310);
    }
    QString Save(const LogImageBuilder &image)
    {
        // Every Save writes the same file name in the test's temporary directory.
        const QString path = dir.filePath(QStringLiteral("BIN.DAT"));
        // This is EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function
        // and this one returns the path.
        EXPECT_TRUE(image.SaveTo(path));
        return path;
    }
    void ImportTwice(const QString &path, bool snapReadOk = true)
    {
        // The second round must leave the database unchanged; the counts in each test check this.
        for (int round = 0; round < 2; ++round) {
            bool stored = false;
            // A damaged image makes the snap-shot read report false, yet every record it decoded
            // must still store.
            EXPECT_EQ(Import<clsSnapShots>(path, connected, &stored), snapReadOk);
            EXPECT_TRUE(stored);
            EXPECT_TRUE(Import<clsPowerEvents>(path, connected, &stored));
            EXPECT_TRUE(stored);
        }
    }
    int Count(const QString &sql) { return db.Query(sql).RecordCount(); }

    // Snap shots in slots 0, 1 and 7 (seconds 1 to 3), and power events in blocks 0, 1, 2 and 40.
    static LogImageBuilder ThreeShotsAndFourPowerEvents()
    {
        LogImageBuilder image;
        // Slots 0, 1 and 7 leave gaps, so the read has to pass over empty slots between shots.
        image.PutSnapShot(0, ShotAt(1)).PutSnapShot(1, ShotAt(2)).PutSnapShot(7, ShotAt(3));
        // The arguments are the block, log count, date and on/off flag; the test below expects
        // LogCnt 10 to 13 and Power_Type true, false, true, false.
        image.PutPowerEvent(0, 10, LogImageBuilder::Date(2024, 3, 7, 8, 0, 0), 1)
            .PutPowerEvent(1, 11, LogImageBuilder::Date(2024, 3, 7, 17, 30, 0), 0)
            .PutPowerEvent(2, 12, LogImageBuilder::Date(2024, 3, 8, 8, 0, 0), 1)
            .PutPowerEvent(40, 13, LogImageBuilder::Date(2024, 3, 8, 17, 0, 5), 0);
        return image;
    }
    static Shot ShotAt(int second, const char *serial = "VQ0042")
    {
        Shot shot;
        shot.serialNo = serial;
        shot.userID = QStringLiteral("OPERATOR");
        shot.stationID = QStringLiteral("PLANT-2");
        shot.date = LogImageBuilder::Date(2024, 3, 7, 9, 5, second);
        // The value equals the second, so Gas1val can be matched against the shot's own time.
        shot.value = LogImageBuilder::Single(float(second));
        return shot;
    }

    TempDatabase db;
    QTemporaryDir dir;
    clsInstrument connectedRecord;
    clsInstrument *connected = nullptr;
};
} // namespace

TEST_F(DownloadImport, EachLogIsStoredOnceWithItsValues)
{
    ImportTwice(Save(ThreeShotsAndFourPowerEvents()));

    // Snap-shot heads are Types 11 and the power-event head is Types 7; both rounds together must
    // still give three snap-shot heads.
    DbRecordSet heads = db.Query(QStringLiteral("Select * From Log_Head Where Types = 11 Order By Dates;"));
    ASSERT_EQ(heads.RecordCount(), 3);
    DbRecordSet shots = db.Query(QStringLiteral("Select * From SnapShot Order By Dates;"));
    ASSERT_EQ(shots.RecordCount(), 3);
    for (int second = 1; second <= 3; ++second, heads.MoveNext(), shots.MoveNext()) {
        SCOPED_TRACE(second);
        const DateValue when = *DateValue::fromParts(2024, 3, 7, 9, 5, second);
        // Each head's name differs only by the shot's second and ends with its serial.
        EXPECT_EQ(heads.TextField(QStringLiteral("Names")), QStringLiteral("ss0709050%1_VQ0042").arg(second));
        EXPECT_EQ(heads.DateField(QStringLiteral("Dates")), when);
        // FolderID follows the month and two-digit year of the shot's date.
        EXPECT_EQ(heads.TextField(QStringLiteral("FolderID")), QStringLiteral("03/24"));
        EXPECT_EQ(heads.TextField(QStringLiteral("SerialNo")), QStringLiteral("VQ0042"));
        EXPECT_EQ(heads.IntField(QStringLiteral("RomNum")), 310);
        // Each SnapShot row refers to its own head through RelNo.
        EXPECT_EQ(shots.IntField(QStringLiteral("RelNo")), heads.IntField(QStringLiteral("SeqNo")));
        EXPECT_EQ(shots.DateField(QStringLiteral("Dates")), when);
        EXPECT_DOUBLE_EQ(shots.RealField(QStringLiteral("Gas1val")), second);
        EXPECT_EQ(shots.TextField(QStringLiteral("StationID")), QStringLiteral("PLANT-2"));
    }

    DbRecordSet power = db.Query(QStringLiteral("Select * From Log_Head Where Types = 7;"));
    // All four power events of both rounds share a single head row.
    ASSERT_EQ(power.RecordCount(), 1);
    EXPECT_EQ(power.TextField(QStringLiteral("Names")), QStringLiteral("Power Events"));
    EXPECT_EQ(power.TextField(QStringLiteral("UserID")), QStringLiteral("OPERATOR"));
    EXPECT_EQ(power.IntField(QStringLiteral("RomNum")), 310);
    DbRecordSet events = db.Query(QStringLiteral("Select * From Power_Event Order By SeqNo;"));
    ASSERT_EQ(events.RecordCount(), 4);
    const qint32 logCnts[] = {10, 11, 12, 13};
    const bool on[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i, events.MoveNext()) {
        // SeqNo runs from 1 to 4, so the second import added no event rows.
        EXPECT_EQ(events.IntField(QStringLiteral("SeqNo")), i + 1);
        EXPECT_EQ(events.IntField(QStringLiteral("RelNo")), power.IntField(QStringLiteral("SeqNo")));
        EXPECT_EQ(events.IntField(QStringLiteral("LogCnt")), logCnts[i]);
        EXPECT_EQ(events.YesNoField(QStringLiteral("Power_Type")), on[i]);
    }
    // Three snap-shot heads plus one power-event head make four.
    EXPECT_EQ(Count(QStringLiteral("Select * From Log_Head;")), 4);
}

TEST_F(DownloadImport, ADamagedPageStopsTheReadButKeepsTheLogsBeforeIt)
{
    Shot damaged = ShotAt(3);
    // The shot in slot 2 gets this spe value; the counts below show the read stops there, so slot
    // 3 is never read.
    damaged.spe = 0x8000;
    LogImageBuilder image;
    image.PutSnapShot(0, ShotAt(1))
        .PutSnapShot(1, ShotAt(2))
        .PutSnapShot(2, damaged)
        .PutSnapShot(3, ShotAt(4));
    image.PutPowerEvent(0, 1, LogImageBuilder::Date(2024, 3, 7, 8, 0, 0), 1);
    ImportTwice(Save(image), false);

    // Only slots 0 and 1 are stored; the damaged shot and the one after it are not.
    EXPECT_EQ(Count(QStringLiteral("Select * From Log_Head Where Types = 11;")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select * From SnapShot;")), 2);
    EXPECT_EQ(Count(QStringLiteral("Select * From SnapShot Where Gas1val = 3;")), 0);
    // The power events of the same image are read apart from the shots, so the damaged page does
    // not affect them.
    EXPECT_EQ(Count(QStringLiteral("Select * From Power_Event;")), 1);
}

TEST_F(DownloadImport, AnEmptyImageStoresNothing)
{
    // Both reads of an empty image must still succeed, with nothing stored.
    ImportTwice(Save(LogImageBuilder()));
    EXPECT_EQ(Count(QStringLiteral("Select * From Log_Head;")), 0);
}

// As a download stores them: every snap shot is a log of its own, while the power events of every block
// are one log, under the instrument's one row. The records of a log share the caller's transaction:
// they commit nothing themselves, so the caller's rollback leaves none of their rows, and its commit
// stores the rows that storing them one by one gives.
TEST_F(DownloadImport, PowerEventsAreOneLogWhoseRecordsShareTheCallersTransaction)
{
    const QString path = Save(ThreeShotsAndFourPowerEvents());

    clsSnapShots shots;
    ASSERT_TRUE(shots.ReadBinaryLog(ImageSource::File(path)));
    EXPECT_EQ(shots.LogCount(), 3);
    // Each snap shot is its own log, so log 2 holds exactly record 2.
    ASSERT_EQ(shots.LogItems(2).size(), 1u);
    EXPECT_EQ(shots.LogItems(2).front(), shots.Record(2));
    // A log number beyond LogCount gives an empty list.
    EXPECT_TRUE(shots.LogItems(4).empty());

    clsPowerEvents events;
    // Checked before any read: with no blocks there is no log.
    EXPECT_EQ(events.LogCount(), 0) << "no blocks, no log";
    ASSERT_TRUE(events.ReadBinaryLog(ImageSource::File(path)));
    ASSERT_EQ(events.Count(), 4);
    EXPECT_EQ(events.LogCount(), 1);
    const std::vector<std::shared_ptr<clsLogRecord>> items = events.LogItems(1);
    ASSERT_EQ(items.size(), 4u);
    QStringList keys;
    for (const auto &item : items)
        keys << item->Key();
    // The keys follow the blocks 0, 1, 2 and 40 at 256 apart (40 × 256 = 10240), with the " L"
    // suffix.
    EXPECT_EQ(keys, (QStringList{"0 L", "256 L", "512 L", "10240 L"}));
    // Logs are numbered from 1, so log 0 and log 2 are both empty.
    EXPECT_TRUE(events.LogItems(0).empty());
    EXPECT_TRUE(events.LogItems(2).empty());

    // Stops at the first record that fails to store.
    const auto storeAll = [&items, this](Db &store) {
        for (const auto &item : items) {
            item->setInstrument(connected);
            if (!item->StoreIn(store))
                return false;
        }
        return true;
    };
    Db store;
    ASSERT_TRUE(store.Open(db.Path()));
    ASSERT_TRUE(store.BeginTrans());
    ASSERT_TRUE(storeAll(store));
    ASSERT_TRUE(store.Rollback());
    // After the rollback no head row is left, which shows the records did not commit on their own.
    EXPECT_EQ(Count(QStringLiteral("Select * From Log_Head;")), 0) << "nothing committed by the records";
    EXPECT_EQ(Count(QStringLiteral("Select * From Power_Event;")), 0);

    ASSERT_TRUE(store.BeginTrans());
    ASSERT_TRUE(storeAll(store));
    ASSERT_TRUE(store.CommitTrans());
    DbRecordSet power = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(power.RecordCount(), 1);
    // The rolled-back attempt leaves the first committed head with SeqNo 1.
    EXPECT_EQ(power.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(power.IntField(QStringLiteral("Types")), 7);
    EXPECT_EQ(power.TextField(QStringLiteral("SerialNo")), QStringLiteral("VQ0042"));
    DbRecordSet rows = db.Query(QStringLiteral("Select * From Power_Event Order By SeqNo;"));
    ASSERT_EQ(rows.RecordCount(), 4);
    const qint32 logCnts[] = {10, 11, 12, 13};
    const DateValue dates[] = {
        *DateValue::fromParts(2024, 3, 7, 8, 0, 0), *DateValue::fromParts(2024, 3, 7, 17, 30, 0),
        *DateValue::fromParts(2024, 3, 8, 8, 0, 0), *DateValue::fromParts(2024, 3, 8, 17, 0, 5)};
    for (int i = 0; i < 4; ++i, rows.MoveNext()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.IntField(QStringLiteral("SeqNo")), i + 1);
        // All four events hang under the one head.
        EXPECT_EQ(rows.IntField(QStringLiteral("RelNo")), 1);
        EXPECT_EQ(rows.IntField(QStringLiteral("LogCnt")), logCnts[i]);
        // Each event takes the date of its own block's header.
        EXPECT_EQ(rows.DateField(QStringLiteral("Dates")), dates[i]);
    }

    // The same log stored again adds nothing: each record finds its event stored.
    ASSERT_TRUE(store.BeginTrans());
    ASSERT_TRUE(storeAll(store));
    ASSERT_TRUE(store.CommitTrans());
    // A third store in a new transaction still leaves four events and one head.
    EXPECT_EQ(Count(QStringLiteral("Select * From Power_Event;")), 4);
    EXPECT_EQ(Count(QStringLiteral("Select * From Log_Head;")), 1);
}
