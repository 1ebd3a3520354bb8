// Storing interval trends and loading them back.
#include "records/clsIntervals.h"

#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "core/modTrendFile.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{
using Writer = TrendImageBuilder::IntervalWriter;
using Stats = TrendImageBuilder::Stats;

// Each test gets fresh folders and a database from TrendFolders. The instrument's ROM number 77
// appears as RomNum in the stored head.
class IntervalStore : public ::testing::Test
{
  protected:
    IntervalStore() { instrument.setRomNumber(77); }

    // One log of three samples of 50 and one ALARM event, stored through a decoded image.
    QString Image(quint8 gasCode = 0x02)
    {
        // The image holds one log with a 10 s interval starting at 08:00:00. Its single run record
        // holds 0x01F4 for three samples, which the tests read back as 50. It also has one event
        // record.
        TrendImageBuilder image;
        LogImageBuilder::Header header;
        header.interval = 10;
        header.date = LogImageBuilder::Date(2024, 5, 6, 8, 0, 0);
        header.gases[0].code = gasCode;
        Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
        w.Header(header);
        w.Data({TrendImageBuilder::RunRecord(0, 0x01F4, 3), TrendImageBuilder::EventRecord(0, 5, 2)});
        Stats stats;
        stats.max = 0x01F4;
        // The trailer's maximum and last date become the Max of 50 and the Last of start + 30 s
        // that the first test checks.
        w.Trailer({stats}, LogImageBuilder::Date(2024, 5, 6, 8, 0, 30));
        return folders.Save(image.Bytes());
    }
    // The image holds one log, which is item 1.
    std::shared_ptr<clsInterval> Decoded(clsIntervals &logs, const QString &path)
    {
        logs.setInstruments(&instrument);
        EXPECT_TRUE(logs.ReadBinaryLog(ImageSource::File(path)));
        return logs.Item(1);
    }
    clsInterval Reloaded(qint32 seqNo, bool rawData = false)
    {
        clsInterval log;
        log.setExportRawData(rawData);
        // ClearDatas runs before the reload, so every row and count comes from the database and
        // the trend file.
        log.ClearDatas();
        log.setSeqNo(seqNo);
        EXPECT_TRUE(log.ReLoad()) << log.LastFailure().toStdString();
        return log;
    }
    int Rows(const QString &sql) { return folders.Database().Query(sql).RecordCount(); }

    TrendFolders folders;
    clsInstrument instrument;
    const DateValue start = *DateValue::fromParts(2024, 5, 6, 8, 0, 0);
};

// Writes a trend file of records whose slot-1 values are given (slots 2 to 5 stored as given too).
void WriteTrend(const QString &path, const std::vector<std::array<float, 5>> &values, const DateValue &first)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (size_t i = 0; i < values.size(); ++i) {
        QByteArray record(28, '\0');
        // Each 28-byte record is an 8-byte little-endian date, then five little-endian floats at
        // offsets 8, 12, 16, 20 and 24. Records are 10 s apart, the layout the reload decodes.
        qToLittleEndian(first.addSeconds(double(i) * 10).value(), record.data());
        for (int s = 0; s < 5; ++s)
            qToLittleEndian(values[i][size_t(s)], record.data() + 8 + 4 * s);
        file.write(record);
    }
}
} // namespace

TEST_F(IntervalStore, ADecodedLogIsStoredOnceWithItsEventsAndReloadsWhole)
{
    const QString path = Image();
    // The second pass decodes the same image again. The head count of 1 below shows it is not
    // stored twice.
    for (int pass = 0; pass < 2; ++pass) {
        clsIntervals logs;
        const auto log = Decoded(logs, path);
        ASSERT_TRUE(log->Update()) << log->LastFailure().toStdString();
    }
    DbRecordSet head = folders.Database().Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("RomNum")), 77);
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 4); // three samples and one event
    EXPECT_EQ(head.TextField(QStringLiteral("Names")), QStringLiteral("iv06080000_SN0001"));
    EXPECT_EQ(head.DateField(QStringLiteral("Last")), start.addSeconds(30));
    EXPECT_TRUE(head.IsNull(QStringLiteral("Gas2Name")));
    // The samples live only in the trend file: Interval_Data gets no rows, yet Dcount of 4 still
    // counts three samples and one event.
    EXPECT_EQ(Rows(QStringLiteral("Select * From Interval_Data;")), 0);
    DbRecordSet events = folders.Database().Query(QStringLiteral("Select * From Interval_Event;"));
    ASSERT_EQ(events.RecordCount(), 1);
    EXPECT_EQ(events.IntField(QStringLiteral("Gas1Event")), -104);
    EXPECT_EQ(events.IntField(QStringLiteral("Gas2Event")), -101);
    EXPECT_TRUE(events.IsNull(QStringLiteral("Gas3Event")));

    const clsInterval log = Reloaded(1);
    ASSERT_EQ(log.DataCount(), 3);
    EXPECT_EQ(log.ValueCount(), 3);
    // The first row is at +10 s, not +0, because the counter is bumped before each sample's time.
    EXPECT_EQ(log.DateTimes(0), start.addSeconds(10));
    EXPECT_FLOAT_EQ(log.GasValue(0, 2).toFloat(), 50.0f);
    EXPECT_FLOAT_EQ(log.GasValue(1, 2).toFloat(), 0.0f); // slots 2 to 5 as stored
    ASSERT_EQ(log.EventCount(), 1);
    // The event lands at 3 samples * 10 s + offset 5 = 35 s.
    EXPECT_EQ(log.EventDateTimes(0), start.addSeconds(35));
    EXPECT_FLOAT_EQ(log.GasListInfo(0, GasInfoField::Max).toFloat(), 50.0f);
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::Last).value<DateValue>(), start.addSeconds(30));
}

TEST_F(IntervalStore, BarHoleLogsAreKeptOnlyWithAReading)
{
    clsIntervals logs;
    // Gas code 0x42 makes a sampling-1 log. Its trailer maximum is a reading, so the log is kept
    // as type 9.
    const auto log = Decoded(logs, Image(0x42));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Sampling).toInt(), 1);
    ASSERT_TRUE(log->HasBarHoleReading());
    ASSERT_TRUE(log->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head Where Types = 9;")), 1);

    // A sampling-1 log with no reading: Update succeeds, but Log_Head still holds one row.
    clsInterval none;
    none.setGasBaseInfo(BaseInfoField::Sampling, 1);
    none.setInstrument(&instrument);
    ASSERT_TRUE(none.Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 1);
}

TEST_F(IntervalStore, KeysFollowTheHighestAndDcountCountsTheFileAndTheEvents)
{
    // The existing SeqNo 41 makes the next head key 42. Interval_Data is empty, so its key starts
    // at 1.
    ASSERT_TRUE(
        folders.Database().Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (41, 5);")));
    clsInterval log;
    log.setInstrument(&instrument);
    log.setGasBaseInfo(BaseInfoField::Dates, start.value());
    log.setGasBaseInfo(BaseInfoField::Names, QStringLiteral("ivX"));
    log.setGasBaseInfo(BaseInfoField::FolderID, QStringLiteral("05/24"));
    QFile file(log.TrendFilePath());
    QDir().mkpath(QFileInfo(file).absolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2800 bytes are 100 whole records of 28 bytes. With the 3 events that gives the Dcount of
    // 103.
    file.write(QByteArray(2800, '\1'));
    file.close();
    for (int i = 0; i < 3; ++i)
        log.AddEvents(0, start.addSeconds(i), -104, start);
    log.AddValue(0, start, 1.5f);
    ASSERT_TRUE(log.Update()) << log.LastFailure().toStdString();
    DbRecordSet head = folders.Database().Query(QStringLiteral("Select * From Log_Head Where SeqNo = 42;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 103);
    // No trailer was decoded, so Last stays NoDate.
    EXPECT_EQ(head.DateField(QStringLiteral("Last")), NoDate);
    EXPECT_EQ(Rows(QStringLiteral("Select * From Interval_Event Where RelNo = 42;")), 3);
    DbRecordSet data = folders.Database().Query(QStringLiteral("Select * From Interval_Data;"));
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(data.IntField(QStringLiteral("SeqNo")), 1);
    EXPECT_DOUBLE_EQ(data.RealField(QStringLiteral("Gas1Value")), 1.5);
    EXPECT_DOUBLE_EQ(data.RealField(QStringLiteral("Gas2Value")), -101.0);
    EXPECT_TRUE(data.IsNull(QStringLiteral("Gas5Value")));
}

TEST_F(IntervalStore, AFailingDetailRowLeavesNothingOfTheLog)
{
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral("Drop Table Interval_Event;")));
    clsIntervals logs;
    const auto log = Decoded(logs, Image());
    EXPECT_FALSE(log->Update());
    EXPECT_EQ(Rows(QStringLiteral("Select * From Log_Head;")), 0);
}

TEST_F(IntervalStore, NullColumnsReloadWithTheirDefaults)
{
    ASSERT_TRUE(folders.Database().Execute(
        QStringLiteral("Insert Into Log_Head (SeqNo, Types, Gas1Name) Values (5, 1, 'CH4');")));
    // With Names and FolderID NULL, the reload reads "Name None" in folder "00/00", and the
    // expectations below check those defaults.
    WriteTrend(folders.Data() + QStringLiteral("/00/00/Name None.Dat"), {{1, 0, 0, 0, 0}}, start);
    const clsInterval log = Reloaded(5);
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("Name None"));
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("00/00"));
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::UserID).toString(), QString(16, QLatin1Char('-')));
    EXPECT_EQ(log.DataCount(), 1);
    EXPECT_EQ(log.GasListInfo(0, GasInfoField::MaxDate).value<DateValue>(), DateValue(-101));
    EXPECT_TRUE(log.GasListInfo(0, GasInfoField::Enable).toBool());
    // A NULL Dates gives an empty general date.
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::Dates).value<DateValue>().toGeneralDate(), QString());
}

TEST_F(IntervalStore, ANullEventTimeReloadsEmpty)
{
    clsIntervals logs;
    ASSERT_TRUE(Decoded(logs, Image())->Update());
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral("Update Interval_Event Set Datetimes = Null;")));
    const clsInterval log = Reloaded(1);
    ASSERT_EQ(log.EventCount(), 1);
    EXPECT_EQ(log.EventDateTimes(0).toYmdHms(), QString());
    // Only the event's Datetimes is nulled, so it reloads empty while the head's date stays.
    EXPECT_EQ(log.GasBaseInfo(BaseInfoField::Dates).value<DateValue>().toYmdHms(), QStringLiteral("2024/05/06 08:00:00"));
}

TEST_F(IntervalStore, ReloadReadsSlotOneWithTheReadBackRuleAndCondensesLongLogs)
{
    ASSERT_TRUE(
        folders.Database().Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID, "
                                                  "Dcount) Values (1, 1, 'ivA*B', '05/24', 54001);")));
    // Condensing keeps the first and last records, each record whose values differ from the one
    // before, and the record just before such a change when it was itself unchanged. Here that
    // keeps records 0, 2, 3, 4, 5 and 6.
    WriteTrend(folders.Data() + QStringLiteral("/24/05/ivA_B.Dat"),
               {{5, 0, 0, 0, 0},
                {5, 0, 0, 0, 0},
                {5, 0, 0, 0, 0},
                {7, -100, 0, 0, 0},
                {7, -100, 0, 0, 0},
                {0, 0, 0, 0, 0},
                {-100, 0, 0, 0, 0}},
               start);
    clsInterval log = Reloaded(1);
    EXPECT_TRUE(log.CondensedView());
    ASSERT_EQ(log.DataCount(), 6); // records 0, 2, 3, 4, 5, 6
    EXPECT_EQ(log.DateTimes(1), start.addSeconds(20));
    // Row 2 is record 3, whose second slot holds -100 as stored.
    EXPECT_FLOAT_EQ(log.GasValue(1, 2).toFloat(), -100.0f);
    // Slot 1 goes through the read-back rule: as these expectations show, the stored 0 of record 5
    // reads as -101 and the stored -100 of record 6 as 0.
    EXPECT_FLOAT_EQ(log.GasValue(0, 4).toFloat(), -101.0f);
    EXPECT_FLOAT_EQ(log.GasValue(0, 5).toFloat(), 0.0f);

    // At 54000 the count is no longer above the threshold, so all 7 records come back.
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral("Update Log_Head Set Dcount = 54000;")));
    log = Reloaded(1);
    EXPECT_FALSE(log.CondensedView());
    EXPECT_EQ(log.DataCount(), 7);
}

TEST_F(IntervalStore, AMissingOrShortTrendFileGivesTheWholeRecordsItHolds)
{
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral(
        "Insert Into Log_Head (SeqNo, Types, Names, FolderID) Values (1, 1, 'ivGone', '05/24');")));
    // Without the file the reload still succeeds, with no rows.
    EXPECT_EQ(Reloaded(1).DataCount(), 0);
    const QString path = folders.Data() + QStringLiteral("/24/05/ivGone.Dat");
    WriteTrend(path, {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}, start);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // 12 bytes are less than a record, so only the 2 whole records are read.
    file.write(QByteArray(12, '\1'));
    file.close();
    EXPECT_EQ(Reloaded(1).DataCount(), 2);
}

TEST_F(IntervalStore, RowsBeyondTheTableAreCutAndTheCutNoted)
{
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral(
        "Insert Into Log_Head (SeqNo, Types, Names, FolderID) Values (1, 1, 'ivLong', '05/24');")));
    // 54003 records against a table that holds 54001 rows. The last row kept is record 54000,
    // holding 54001, and the cut is noted in SerialLog.log under the log's name.
    std::vector<std::array<float, 5>> values(54003);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = {float(i + 1), 0, 0, 0, 0};
    WriteTrend(folders.Data() + QStringLiteral("/24/05/ivLong.Dat"), values, start);
    const clsInterval log = Reloaded(1);
    EXPECT_EQ(log.DataCount(), 54001);
    EXPECT_FLOAT_EQ(log.GasValue(0, 54000).toFloat(), 54001.0f);
    QFile serial(QDir(folders.Work()).filePath(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(serial.open(QIODevice::ReadOnly));
    EXPECT_TRUE(serial.readAll().contains("ivLong"));
}

TEST_F(IntervalStore, AFolderIdThatIsNoMonthAndYearIsRefused)
{
    // A FolderID of "../.." is no month and year: ReLoad fails, no rows load and TrendFilePath is
    // empty.
    ASSERT_TRUE(folders.Database().Execute(
        QStringLiteral("Insert Into Log_Head (SeqNo, Types, Names, FolderID) Values (1, 1, 'x', '../..');")));
    clsInterval log;
    log.setSeqNo(1);
    EXPECT_FALSE(log.ReLoad());
    EXPECT_EQ(log.DataCount(), 0);
    EXPECT_EQ(log.TrendFilePath(), QString());
}

TEST_F(IntervalStore, TheRawDataFileListsRowsThenEvents)
{
    // US English makes general dates read like "5/6/2024 8:00:00 AM". The default is restored at
    // the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(folders.Database().Execute(
        QStringLiteral(
            "Insert Into Log_Head (SeqNo, Types, Names, FolderID, Dates) Values (1, 1, 'iv*1', '05/24', ?);"),
        {start.value()}));
    ASSERT_TRUE(
        folders.Database().Execute(QStringLiteral("Insert Into Interval_Event (SeqNo, RelNo, Datetimes, "
                                                  "BaseDate, Gas1Event) Values (1, 1, ?, ?, -103);"),
                                   {start.addSeconds(5).value(), start.value()}));
    // As these paths show, '*' in Names becomes '_' in the .Dat and .csv file names.
    WriteTrend(folders.Data() + QStringLiteral("/24/05/iv_1.Dat"), {{12.5f, 0, 0, 0, -100}}, start);
    Reloaded(1, /*rawData*/ true);
    QFile csv(QDir(folders.Work()).filePath(QStringLiteral("iv_1.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Data rows come first, then events. Code -103 is written as WARNING and the NULL Gas2Event as
    // -----. Lines end in CRLF.
    EXPECT_EQ(csv.readAll(), QByteArray("5/6/2024 8:00:00 AM,12.5,0,0,0,-100\r\n"
                                        "5/6/2024 8:00:05 AM,WARNING,-----\r\n"));
    QLocale::setDefault(QLocale::c());
}
