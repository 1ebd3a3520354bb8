/*
 * Tests the snap-shot record in three areas: decoding pages laid out by LogImageBuilder, the
 * answers of its field accessors, and storing to and reloading from a temporary database. Decoding
 * runs SetHeader, then SetData two bytes past where SetHeader leaves st. Storing goes through
 * Update with a shared instrument attached.
 */
#include "records/clsSnapShot.h"

#include "core/DatabaseSchema.h"
#include "core/clsInstrument.h"
#include "core/modGasCommon.h"
#include "records/VariantValues.h"
#include "testsupport/LogImageBuilder.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
using Shot = LogImageBuilder::SnapShot;

// Builds an image holding one snap shot at index 0 and returns that page alone, so offsets in the
// tests are page offsets.
QByteArray PageOf(const Shot &shot)
{
    LogImageBuilder image;
    image.PutSnapShot(0, shot);
    return image.Slice(LogImageBuilder::SnapShotArea, LogImageBuilder::PageSize);
}

// Decodes the page as the collection's walk does; false when either step fails.
bool DecodeSnapShot(clsSnapShot &record, const QByteArray &page)
{
    qint16 st = 0;
    if (!record.SetHeader(page, st))
        return false;
    // SetHeader leaves st after the date, at 190 with a gas block or 66 without. The value record
    // starts two bytes later, at 192 or 68.
    st += 2;
    return record.SetData(page, st, 0);
}

DateValue DateOf(const QVariant &value)
{
    return value.value<DateValue>();
}

clsInstrument *Instrument()
{
    // One instrument is shared by every store test; its ROM number 4321 is what Log_Head.RomNum
    // must show.
    static clsInstrument instrument;
    instrument.setRomNumber(4321);
    return &instrument;
}
} // namespace

TEST(SnapShotDecode, PageFieldsLandInTheirFields)
{
    Shot shot;
    shot.logNo = 0x0102;
    shot.userID = QStringLiteral(" U1 ");
    shot.stationID = QString();
    shot.serialNo = "ABC123";
    shot.interval = 0x0E10;
    shot.spe = 0x7FFF;
    shot.status = 0x21;
    shot.range = 1;
    clsSnapShot record;
    ASSERT_TRUE(DecodeSnapShot(record, PageOf(shot)));

    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::LogNo).toInt(), 0x0102);
    // " U1 " comes back trimmed, and the empty station reads back as 16 dashes.
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::UserID).toString(), QStringLiteral("U1"));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::StationID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("ABC123"));
    // 0x0E10 is 3600.
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Interval).toInt(), 3600);
    // Names is "ss", then the day, hour, minute and second of 2024-05-06 07:08:09, then the
    // serial; FolderID is the month and two-digit year.
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("ss06070809_ABC123"));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("05/24"));
    EXPECT_EQ(DateOf(record.GasBaseInfo(BaseInfoField::Dates)), *DateValue::fromParts(2024, 5, 6, 7, 8, 9));
    EXPECT_NE(DateOf(record.GasBaseInfo(BaseInfoField::Last)), NoDate);
    // 0x7FFF is the largest SPE that fits a signed 16-bit value.
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::SPE).toInt(), 32767);
    // The name, units, digits and reading are not set above, so they come from Shot's defaults.
    EXPECT_EQ(record.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CH4"));
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::Name3).toString(), QStringLiteral("N3"));
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::Unit2).toString(), QStringLiteral("vol%"));
    EXPECT_FLOAT_EQ(record.GasListInfo(0, SnapGasField::Digit2).toFloat(), 0.1f);
    EXPECT_TRUE(record.GasListInfo(0, GasInfoField::Enable).toBool());
    EXPECT_FLOAT_EQ(record.GasValue(0).toFloat(), 12.5f);
    // The status byte 0x21 reads as 33.
    EXPECT_FLOAT_EQ(record.GasEvent(0, 0).toFloat(), 33.0f);
    EXPECT_EQ(record.GasRange(0, 0).toInt(), 1);
    // Not decoded: stays at its default.
    EXPECT_FLOAT_EQ(record.GasListInfo(0, GasInfoField::Full).toFloat(), modGasCommon::NoValue);
    EXPECT_FALSE(record.Error());
}

TEST(SnapShotDecode, FourByteValuesAndTheirMarkers)
{
    struct Case {
        QByteArray bytes;
        float expected;
    };
    // The DD and FF patterns both decode as -101 and FE as -118; 41 20 00 00 is the IEEE single
    // 10.0.
    const Case cases[] = {
        {LogImageBuilder::Marker4(0xDD), -101.0f},
        {LogImageBuilder::Marker4(0xFE), -118.0f},
        {LogImageBuilder::Marker4(0xFF), -101.0f},
        {QByteArray::fromHex("41200000"), 10.0f},
    };
    for (const Case &c : cases) {
        Shot shot;
        // The same bytes go into the reading and into the three block values read with
        // FourByteValue, so all four must decode alike.
        shot.value = shot.warning = shot.alarm = shot.changeAt = c.bytes;
        clsSnapShot record;
        ASSERT_TRUE(DecodeSnapShot(record, PageOf(shot)));
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_FLOAT_EQ(record.GasValue(0).toFloat(), c.expected);
        EXPECT_FLOAT_EQ(record.GasListInfo(0, GasInfoField::Warning).toFloat(), c.expected);
        EXPECT_FLOAT_EQ(record.GasListInfo(0, GasInfoField::Alarm).toFloat(), c.expected);
        EXPECT_FLOAT_EQ(record.GasListInfo(0, SnapGasField::ChangeAt).toFloat(), c.expected);
    }
}

TEST(SnapShotDecode, DisplayFieldsAreTakenWithoutMarkerTest)
{
    Shot shot;
    LogImageBuilder image;
    image.PutSnapShot(0, shot);
    // DispLimitUpper at page offset 60 + 67: FE FE FE FE is a (negative) single, not FEValue.
    image.PutBytes(LogImageBuilder::SnapShotArea + 127, LogImageBuilder::Marker4(0xFE));
    clsSnapShot record;
    ASSERT_TRUE(DecodeSnapShot(record, image.Slice(LogImageBuilder::SnapShotArea, 256)));
    // The pattern is not mapped to FEValue. It is read as a single, a large negative number below
    // -1e38.
    EXPECT_NE(record.GasListInfo(0, SnapGasField::DispLimitUpper).toFloat(), modGasCommon::FEValue);
    EXPECT_LT(record.GasListInfo(0, SnapGasField::DispLimitUpper).toFloat(), -1e38f);
}

TEST(SnapShotDecode, CodeByteSelectsEntryAndSampling)
{
    struct Case {
        quint8 code;
        int sampling;  // after decoding a cleared record
        bool gas0Read; // entry 0 filled from the page
        int valueAt;   // page offset of the value record
    };
    // 0x22 and 0x32 read entry 0 but leave Sampling at the 0 of a fresh record. 0x03 reads entry
    // 1, so entry 0 stays disabled with an empty name. 0x08, 0x49 and 0x00 start no gas block, so
    // the value record is at 68 rather than 60 + 124 + 6 + 2 = 192.
    const Case cases[] = {
        {0x02, 0, true, 192},  {0x42, 1, true, 192}, {0x22, 0, true, 192}, {0x32, 0, true, 192},
        {0x03, 0, false, 192}, {0x08, 0, false, 68}, {0x49, 0, false, 68}, {0x00, 0, false, 68},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Shot shot;
        shot.gasCode = c.code;
        // ValueAt is the builder's own reckoning of the same offset, checked against the table
        // first.
        EXPECT_EQ(shot.ValueAt(), c.valueAt);
        clsSnapShot record;
        ASSERT_TRUE(DecodeSnapShot(record, PageOf(shot)));
        EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Sampling).toInt(), c.sampling);
        EXPECT_EQ(record.GasListInfo(0, GasInfoField::Enable).toBool(), c.gas0Read);
        EXPECT_EQ(record.GasListInfo(0, GasInfoField::Name).toString(), c.gas0Read ? "CH4" : "");
        EXPECT_EQ(DateOf(record.GasBaseInfo(BaseInfoField::Dates)),
                  *DateValue::fromParts(2024, 5, 6, 7, 8, 9));
        // Whatever the code, the date and the reading are found at their shifted offsets.
        EXPECT_FLOAT_EQ(record.GasValue(0).toFloat(), 12.5f);
    }
}

TEST(SnapShotDecode, FailuresSetErrorAndKeepWhatWasDecoded)
{
    struct Case {
        quint8 code;
        quint16 spe;
    };
    // 0x04, 0x47 and 0x25 name entries 2, 5 and 3, which the record does not keep. 0x8000 and
    // 0xFFFF come with a valid code but an SPE that does not fit signed 16 bits.
    const Case cases[] = {{0x04, 1}, {0x47, 1}, {0x25, 1}, {0x02, 0x8000}, {0x02, 0xFFFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Shot shot;
        shot.gasCode = c.code;
        shot.spe = c.spe;
        clsSnapShot record;
        qint16 st = 0;
        EXPECT_FALSE(record.SetHeader(PageOf(shot), st));
        EXPECT_TRUE(record.Error());
        EXPECT_FALSE(record.LastFailure().isEmpty());
        // SerialNo is stored before the gas code and block are checked, and the date that follows
        // them is never reached.
        EXPECT_EQ(record.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SN0001"));
        EXPECT_EQ(DateOf(record.GasBaseInfo(BaseInfoField::Dates)), NoDate);
    }
}

TEST(SnapShotDecode, ShortArraysFailInsteadOfReadingPastThem)
{
    const QByteArray page = PageOf(Shot{});
    clsSnapShot header;
    qint16 st = 0;
    // 150 bytes end inside the gas block, which spans offsets 60 to 183.
    EXPECT_FALSE(header.SetHeader(page.left(150), st));
    EXPECT_TRUE(header.Error());
    clsSnapShot data;
    st = 192;
    // left(197) holds offsets 0 to 196. On failure st stays at 192; on success it moves by 6.
    EXPECT_FALSE(data.SetData(page.left(197), st, 0)); // the range byte at 197 is missing
    EXPECT_EQ(st, 192);
    EXPECT_TRUE(data.SetData(page.left(198), st, 0));
    EXPECT_EQ(st, 198);
}

TEST(SnapShotDecode, SerialNumberKeepsAllTwentyBytes)
{
    Shot shot;
    // A control byte in the middle does not end the serial.
    shot.serialNo = QByteArray("123456789012") + char(3) + QByteArray("ABCDEFG");
    shot.name = QString(); // all-blank name bytes
    clsSnapShot record;
    ASSERT_TRUE(DecodeSnapShot(record, PageOf(shot)));
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::SerialNo).toString(),
              QStringLiteral("123456789012") + QChar(3) + QStringLiteral("ABCDEFG"));
    // All-blank name bytes trim to an empty string.
    EXPECT_EQ(record.GasListInfo(0, GasInfoField::Name).toString(), QString());
}

TEST(SnapShotFields, AnswersOfTheSharedInterface)
{
    clsSnapShot record;
    // Gas 1 has no decoded block and -1 is out of range, so both are Empty. Field 27 lies past
    // ChangeAt and is Null. Dcount is Null because the record holds none, and base field 18 is
    // Null as well.
    EXPECT_TRUE(GasListInfoSource::IsEmpty(record.GasListInfo(1, GasInfoField::Name)));
    EXPECT_TRUE(GasListInfoSource::IsEmpty(record.GasListInfo(-1, GasInfoField::Name)));
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasListInfo(0, 27)));
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasBaseInfo(BaseInfoField::Dcount)));
    EXPECT_TRUE(GasListInfoSource::IsNull(record.GasBaseInfo(18)));

    const DateValue before = DateOf(record.GasBaseInfo(BaseInfoField::Last));
    // Setting Last leaves it as it was.
    record.setGasBaseInfo(BaseInfoField::Last, QVariant::fromValue(DateValue(45000.0)));
    EXPECT_EQ(DateOf(record.GasBaseInfo(BaseInfoField::Last)), before);

    // Names are decoded only; the display numbers are taken without a test; SPE as 16 bits.
    record.setGasListInfo(0, SnapGasField::Name1, QStringLiteral("X"));
    record.setGasListInfo(0, SnapGasField::Digit1, 2.5);
    record.setGasListInfo(0, SnapGasField::SPE, 12);
    record.setGasListInfo(0, SnapGasField::Unit1, QStringLiteral("ppm"));
    // The set of Name1 is ignored, while Digit1, SPE and Unit1 take their values.
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::Name1).toString(), QString());
    EXPECT_FLOAT_EQ(record.GasListInfo(0, SnapGasField::Digit1).toFloat(), 2.5f);
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::SPE).toInt(), 12);
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::Unit1).toString(), QStringLiteral("ppm"));

    // Gas 2 and row 2 lie outside the 2 by 2 table.
    EXPECT_FALSE(record.GasValue(2).isValid());
    EXPECT_FALSE(record.GasEvent(0, 2).isValid());
}

TEST(SnapShotFields, ClearDatasKeepsLogNoAndTheValueTable)
{
    clsSnapShot record;
    ASSERT_TRUE(DecodeSnapShot(record, PageOf(Shot{})));
    record.setKey(QStringLiteral("196608 L"));
    record.setError(true);
    record.ClearDatas();
    EXPECT_EQ(record.Key(), QString());
    EXPECT_FALSE(record.Error());
    // LogNo 1 and the reading 12.5 are kept from the decoded page; Names and entry 0's SPE go back
    // to their defaults.
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::LogNo).toInt(), 1);
    EXPECT_FLOAT_EQ(record.GasValue(0).toFloat(), 12.5f);
    EXPECT_EQ(record.GasBaseInfo(BaseInfoField::Names).toString(), QString());
    EXPECT_EQ(record.GasListInfo(0, SnapGasField::SPE).toInt(), -101);
}

class SnapShotStore : public ::testing::Test
{
  protected:
    // A test stops at once when its temporary database can't be opened.
    void SetUp() override { ASSERT_TRUE(db.IsValid()); }

    std::shared_ptr<clsSnapShot> Decoded(const Shot &shot)
    {
        auto record = std::make_shared<clsSnapShot>();
        EXPECT_TRUE(DecodeSnapShot(*record, PageOf(shot)));
        // WriteLog needs the instrument for the ROM number; without it Update fails, as a later
        // test shows.
        record->setInstrument(Instrument());
        return record;
    }
    int Rows(const char *table)
    {
        DbRecordSet rows =
            db.Query(QStringLiteral("Select Count(*) As N From %1;").arg(QLatin1String(table)));
        // -1 when the count can't be read.
        return int(rows.IntField(QStringLiteral("N"), -1));
    }

    TempDatabase db;
};

TEST_F(SnapShotStore, StoresBothRowsWithTheirValues)
{
    Shot shot;
    shot.serialNo = "ABC123";
    shot.userID = QString();
    shot.name = QString();
    shot.unit1 = QString();
    shot.range = 1;
    shot.status = 7;
    auto record = Decoded(shot);
    ASSERT_TRUE(record->Update()) << record->LastFailure().toStdString();
    // Update stores SeqNo 1, but the record's own SeqNo stays 0.
    EXPECT_EQ(record->SeqNo(), 0); // the stored key is not written back

    DbRecordSet head = db.Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("ss06070809_ABC123"));
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 11);
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 4321);
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 1);
    // An empty UserID is stored as 16 dashes, and an empty gas name or unit in Log_Head as a
    // single space.
    EXPECT_EQ(head.TextField(QStringLiteral("UserID")), QString(16, QLatin1Char('-')));
    EXPECT_EQ(head.TextField(QStringLiteral("FolderID")), QStringLiteral("05/24"));
    EXPECT_EQ(head.TextField(QStringLiteral("Gas1Name")), QStringLiteral(" "));
    EXPECT_EQ(head.TextField(QStringLiteral("Gas1Unit")), QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(head.RealField(QStringLiteral("Gas1Warning")), 10.0);
    // Full was not decoded; it is stored as -101, and MaxDate as NoDate.
    EXPECT_DOUBLE_EQ(head.RealField(QStringLiteral("Gas1Full")), -101.0);
    EXPECT_EQ(head.DateField(QStringLiteral("Gas1MaxDate")), NoDate);
    // No gas 1 block was decoded, so its columns stay null.
    EXPECT_TRUE(head.IsNull(QStringLiteral("Gas2Name")));

    DbRecordSet row = db.Query(QStringLiteral("Select * From SnapShot;"));
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(row.IntField(QStringLiteral("RelNo")), 1);
    EXPECT_EQ(row.DateField(QStringLiteral("Dates")), *DateValue::fromParts(2024, 5, 6, 7, 8, 9));
    // SPE 100 and the reading come from Shot's defaults; Digit2 is stored as the decimal 0.1
    // rather than the single's exact value.
    EXPECT_EQ(row.IntField(QStringLiteral("SPE")), 100);
    EXPECT_DOUBLE_EQ(row.RealField(QStringLiteral("Digit2")), 0.1); // the single's decimal form
    // SnapShot keeps the empty Unit1 as an empty, non-null text, though Gas1Name there is a space.
    EXPECT_FALSE(row.IsNull(QStringLiteral("Unit1")));
    EXPECT_EQ(row.TextField(QStringLiteral("Unit1")), QString());
    EXPECT_EQ(row.TextField(QStringLiteral("Gas1Name")), QStringLiteral(" "));
    // The range flag 1 is stored as Yes.
    EXPECT_TRUE(row.YesNoField(QStringLiteral("Range")));
    EXPECT_DOUBLE_EQ(row.RealField(QStringLiteral("Gas1val")), 12.5);
    EXPECT_EQ(row.IntField(QStringLiteral("Gas1sts")), 7);
}

TEST_F(SnapShotStore, SameDateAndIdentityIsStoredOnce)
{
    Shot shot;
    ASSERT_TRUE(Decoded(shot)->Update());
    // A second identical shot, and a third differing only in reading and LogNo, are both taken as
    // already stored: Update succeeds but adds no rows.
    ASSERT_TRUE(Decoded(shot)->Update());
    shot.value = LogImageBuilder::Single(99.0f);
    shot.logNo = 7;
    ASSERT_TRUE(Decoded(shot)->Update());
    EXPECT_EQ(Rows("Log_Head"), 1);
    EXPECT_EQ(Rows("SnapShot"), 1);

    // A date one second later, and then another serial, each count as a new snap shot.
    shot.date = LogImageBuilder::Date(2024, 5, 6, 7, 8, 10);
    ASSERT_TRUE(Decoded(shot)->Update());
    shot.serialNo = "OTHER";
    ASSERT_TRUE(Decoded(shot)->Update());
    EXPECT_EQ(Rows("Log_Head"), 3);
    EXPECT_EQ(Rows("SnapShot"), 3);
}

TEST_F(SnapShotStore, KeysFollowEachTableOnItsOwn)
{
    // A head row with SeqNo 41 exists already, so the new head takes 42. SnapShot numbers its own
    // rows from 1, and RelNo carries 42.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (41, 1);")));
    ASSERT_TRUE(Decoded(Shot{})->Update());
    DbRecordSet row = db.Query(QStringLiteral("Select SeqNo, RelNo From SnapShot;"));
    EXPECT_EQ(row.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(row.IntField(QStringLiteral("RelNo")), 42);
}

TEST_F(SnapShotStore, NothingIsStoredForADamagedOrUnattachedRecord)
{
    auto damaged = Decoded(Shot{});
    damaged->setError(true);
    // A record with Error set counts as nothing to store, so Update succeeds without writing.
    EXPECT_TRUE(damaged->Update());

    auto unattached = Decoded(Shot{});
    unattached->setInstrument(nullptr);
    // Without an instrument Update fails; neither case leaves a Log_Head row.
    EXPECT_FALSE(unattached->Update());
    EXPECT_EQ(Rows("Log_Head"), 0);
}

TEST_F(SnapShotStore, AFailedDetailRowLeavesNoHeaderBehind)
{
    // With the SnapShot table gone the detail insert fails, and the transaction also removes the
    // head row written before it.
    ASSERT_TRUE(db.Execute(QStringLiteral("Drop Table SnapShot;")));
    auto record = Decoded(Shot{});
    EXPECT_FALSE(record->Update());
    EXPECT_FALSE(record->LastFailure().isEmpty());
    EXPECT_EQ(Rows("Log_Head"), 0);
}

TEST_F(SnapShotStore, MissingDatabaseFileIsAFailure)
{
    auto record = Decoded(Shot{});
    ASSERT_TRUE(QFile::remove(db.Path()));
    // Update fails without recreating the deleted database file.
    EXPECT_FALSE(record->Update());
    EXPECT_FALSE(QFile::exists(db.Path()));
}

TEST_F(SnapShotStore, ReLoadGivesBackWhatWasStored)
{
    Shot shot;
    shot.range = 1;
    ASSERT_TRUE(Decoded(shot)->Update());
    clsSnapShot view;
    // ReLoad finds the snap shot by its Log_Head SeqNo; 1 is the first stored row.
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("ss06070809_SN0001"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SN0001"));
    EXPECT_EQ(DateOf(view.GasBaseInfo(BaseInfoField::Dates)), *DateValue::fromParts(2024, 5, 6, 7, 8, 9));
    EXPECT_EQ(view.GasListInfo(0, GasInfoField::Name).toString(), QStringLiteral("CH4"));
    EXPECT_FLOAT_EQ(view.GasListInfo(0, GasInfoField::Warning).toFloat(), 10.0f);
    EXPECT_EQ(view.GasListInfo(0, SnapGasField::Unit1).toString(), QStringLiteral("%LEL"));
    EXPECT_FLOAT_EQ(view.GasListInfo(0, SnapGasField::Digit2).toFloat(), 0.1f);
    EXPECT_FLOAT_EQ(view.GasValue(0).toFloat(), 12.5f);
    // The range flag stored as Yes reads back as -1, not the 1 that was decoded.
    EXPECT_EQ(view.GasRange(0, 0).toInt(), -1);
}

TEST_F(SnapShotStore, ReLoadShowsNothingOfTheSnapShotBefore)
{
    Shot first;
    first.logNo = 9;
    first.value = LogImageBuilder::Single(77.0f);
    ASSERT_TRUE(Decoded(first)->Update());
    Shot second;
    second.serialNo = "SECOND";
    ASSERT_TRUE(Decoded(second)->Update());
    // The second head row stays, but its SnapShot row is gone, so reloading SeqNo 2 finds no
    // reading.
    ASSERT_TRUE(db.Execute(QStringLiteral("Delete From SnapShot Where RelNo = 2;")));

    clsSnapShot view;
    view.setSeqNo(1);
    ASSERT_TRUE(view.ReLoad());
    ASSERT_FLOAT_EQ(view.GasValue(0).toFloat(), 77.0f);
    view.ClearDatas();
    view.setSeqNo(2);
    ASSERT_TRUE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QStringLiteral("SECOND"));
    // The reading 0 and LogNo 0 are defaults set by ReLoad itself; ClearDatas alone would have
    // kept 77 and 9.
    EXPECT_FLOAT_EQ(view.GasValue(0).toFloat(), 0.0f);
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::LogNo).toInt(), 0);

    view.setSeqNo(99);
    // SeqNo 99 has no head row. ReLoad fails and leaves the header at its defaults: 20 dashes for
    // the serial and empty Names.
    EXPECT_FALSE(view.ReLoad());
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::SerialNo).toString(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QString());
}

TEST_F(SnapShotStore, ReLoadTakesDefaultsForNullColumns)
{
    // The head row has only SeqNo and Types; every other column is null.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (5, 11);")));
    clsSnapShot view;
    view.setSeqNo(5);
    ASSERT_TRUE(view.ReLoad());
    // Null columns give defaults: "Name None", "00/00", dashes for UserID, -101 for numbers and
    // MaxDate, Enable true, and NoDate for Last.
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Name None"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("00/00"));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::UserID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(view.GasBaseInfo(BaseInfoField::LEL_lo).toInt(), -101);
    EXPECT_TRUE(view.GasListInfo(0, GasInfoField::Enable).toBool());
    EXPECT_EQ(DateOf(view.GasListInfo(0, GasInfoField::MaxDate)), DateValue(-101));
    EXPECT_EQ(DateOf(view.GasBaseInfo(BaseInfoField::Last)), NoDate);
}
