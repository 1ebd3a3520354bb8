// Alarm trends decoded from built memory images, stored and loaded back.
#include "records/clsAlarms.h"

#include "core/Globals.h"
#include "core/clsInstrument.h"
#include "core/modTrendFile.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
// Each test gets its own trend folder, work folder and database through TrendFolders, an
// instrument set to ROM number 5, and one clsAlarms collection.
class AlarmTrends : public ::testing::Test
{
  protected:
    AlarmTrends() { instrument.setRomNumber(5); }

    // Header of a used alarm-trend block with the given log number. The day argument changes the
    // date so that blocks can be told apart by age, and interval 2 spaces the samples two seconds
    // apart, as the sample times below show.
    static LogImageBuilder::Header Header(quint16 logNo, int day = 31)
    {
        LogImageBuilder::Header h;
        h.logNo = logNo;
        h.serialNo = "ABC123";
        h.interval = 2;
        h.date = LogImageBuilder::Date(2024, 5, day, 13, 5, 9);
        return h;
    }
    // Reads back the log's trend file, or gives no records when the file cannot be opened.
    QVector<modTrendFile::TrendRecord> Trend(const clsAlarm &log)
    {
        QFile file(log.TrendFilePath());
        return file.open(QIODevice::ReadOnly) ? modTrendFile::ReadTrendFile(file)
                                              : QVector<modTrendFile::TrendRecord>{};
    }
    // Loads log seqNo back from the database into a new clsAlarm; a failed ReLoad fails the test
    // with the reason but still returns the log.
    clsAlarm Reloaded(qint32 seqNo, bool rawData = false)
    {
        clsAlarm log;
        log.setExportRawData(rawData);
        log.setSeqNo(seqNo);
        EXPECT_TRUE(log.ReLoad()) << log.LastFailure().toStdString();
        return log;
    }

    TrendFolders folders;
    clsInstrument instrument;
    clsAlarms logs;
    // The header's date as a DateValue: the time of sample 360.
    const DateValue alarm = *DateValue::fromParts(2024, 5, 31, 13, 5, 9);
};
} // namespace

// Block 3 sits at key "102400 L", 3 × 12288 bytes past the area start "65536 L". Sample 1 has no
// reading for gas 0 and sample 2 holds the raw value 0xFFFF; both read back as -101, while a raw 0
// stays 0. The record itself keeps no data (DataCount 0), because the samples go only to the trend
// file.
TEST_F(AlarmTrends, ABlockGivesItsRecordAndSevenHundredTwentySamples)
{
    TrendImageBuilder image;
    auto samples = TrendImageBuilder::AlarmRamp(0x01F4, 0);
    samples[1].present = 0x00; // no reading of gas 0
    samples[2].values[0] = 0xFFFF;
    samples[3].values[0] = 0;
    image.PutAlarmTrend(3, Header(3), samples);
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    ASSERT_EQ(logs.Count(), 1);
    const auto log = logs.Item(QStringLiteral("102400 L"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Key(), QStringLiteral("102400 L"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("al31130509_ABC123"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("05/24"));
    EXPECT_TRUE(QDir(folders.Data() + QStringLiteral("/24/05")).exists());
    EXPECT_EQ(log->DataCount(), 0);

    const auto records = Trend(*log);
    ASSERT_EQ(records.size(), 720);
    // Samples run two seconds apart: sample 0 lies 360 × 2 = 720 s before the alarm and sample 719
    // lies 359 × 2 = 718 s after it.
    EXPECT_EQ(records[0].time, alarm.addSeconds(-720));
    EXPECT_EQ(records[360].time, alarm);
    EXPECT_EQ(records[719].time, alarm.addSeconds(718));
    // The raw value 0x01F4 (500) reads as 50.0.
    EXPECT_FLOAT_EQ(records[0].values[0], 50.0f);
    EXPECT_FLOAT_EQ(records[1].values[0], -101.0f);
    EXPECT_FLOAT_EQ(records[2].values[0], -101.0f);
    EXPECT_FLOAT_EQ(records[3].values[0], 0.0f);
    EXPECT_FLOAT_EQ(records[0].values[2], -101.0f); // slots 3 to 5 are not written
}

// The file holds 720 whole records of 28 bytes: the time, then slots 1 and 2; slots 3 to 5 stay zero.
TEST_F(AlarmTrends, TheTrendFileIsWrittenByteForByte)
{
    TrendImageBuilder image;
    image.PutAlarmTrend(3, Header(3), TrendImageBuilder::AlarmRamp(0x01F4, 0));
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    QFile file(logs.Item(1)->TrendFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 720 records of 28 bytes each give 20160 bytes.
    ASSERT_EQ(bytes.size(), 20160);
    // 2024-05-31 12:53:09 is day 45443.5369097222; 50.0 in gas 1, NoValue (-101) in gas 2.
    EXPECT_EQ(bytes.left(28).toHex(), "3b4c5d2e7130e640"
                                      "00004842"
                                      "0000cac2"
                                      "00000000"
                                      "00000000"
                                      "00000000");
}

// A disk that fills mid-decode: the failure names the trend file and what was decoded before stays.
TEST_F(AlarmTrends, AFullDiskFailsTheDecodeAndKeepsWhatWasWritten)
{
    TrendImageBuilder image;
    image.PutAlarmTrend(3, Header(3), TrendImageBuilder::AlarmRamp(0x01F4, 0));
    const QString path = folders.Save(image.Bytes());
    bool decoded = true;
    {
        // 2800 bytes hold 100 records of 28 bytes; the limit is lifted when this block ends,
        // before anything is checked.
        FileSizeLimit limit(2800);
        decoded = logs.ReadBinaryLog(ImageSource::File(path));
    }
    EXPECT_FALSE(decoded);
    ASSERT_EQ(logs.Count(), 1);
    const QFileInfo trend(logs.Item(1)->TrendFilePath());
    // The failure line names the trend file, and the records written before the limit stay on
    // disk, within the limit.
    EXPECT_TRUE(logs.FailLine().contains(trend.fileName())) << logs.FailLine().toStdString();
    EXPECT_GT(trend.size(), 0);
    EXPECT_LE(trend.size(), 2800);
}

// With no erased block, the whole area is walked from block 0 to block 9, so Item(10) is block 9
// at 65536 + 9 × 12288 = 176128.
TEST_F(AlarmTrends, AnAreaWhoseTenBlocksAllHoldDataGivesTenLogsThatClearRemoves)
{
    TrendImageBuilder image;
    for (int n = 0; n < 10; ++n)
        image.PutAlarmTrend(n, Header(quint16(n), n + 1), TrendImageBuilder::AlarmRamp(10, 1));
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    ASSERT_EQ(logs.Count(), 10);
    EXPECT_EQ(logs.Item(10)->Key(), QStringLiteral("176128 L"));
    logs.Clear();
    EXPECT_EQ(logs.Count(), 0);
}

// Days 1, 2 and 3 make block 8 the oldest, so the walk wraps from block 9 to block 0 and block 0
// comes last.
TEST_F(AlarmTrends, TheRingIsWalkedFromItsOldestBlock)
{
    TrendImageBuilder image;
    image.PutAlarmTrend(8, Header(8, 1), {});
    image.PutAlarmTrend(9, Header(9, 2), {});
    image.PutAlarmTrend(0, Header(0, 3), {});
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    ASSERT_EQ(logs.Count(), 3);
    EXPECT_EQ(logs.Item(1)->Key(), QStringLiteral("163840 L"));
    EXPECT_EQ(logs.Item(3)->Key(), QStringLiteral("65536 L"));
}

// With no gas block in the header, even samples that carry values read as -101.
TEST_F(AlarmTrends, AHeaderWithoutAGasBlockGivesNoValueSamples)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header = Header(0);
    header.gases.clear();
    image.PutAlarmTrend(0, header, TrendImageBuilder::AlarmRamp(0x0100, 0));
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    EXPECT_FLOAT_EQ(Trend(*logs.Item(1))[5].values[0], -101.0f);
}

// Log number 12 names none of the ten blocks; the record is still made, flagged Error, and the
// failure is reported.
TEST_F(AlarmTrends, ALogNumberThatNamesNoBlockOfTheAreaIsRefused)
{
    TrendImageBuilder image;
    image.PutAlarmTrend(0, Header(12), {});
    EXPECT_FALSE(logs.ReadBinaryLog(ImageSource::File(folders.Save(image.Bytes()))));
    ASSERT_EQ(logs.Count(), 1);
    EXPECT_TRUE(logs.Item(1)->Error());
    EXPECT_FALSE(logs.FailLine().isEmpty());
}

// Adds a second gas (code 0x03) and makes sample 0 report both gases. Decoding and updating twice
// leaves a single Log_Head row of Types 2 that counts 720 samples, and Alarm_Data stays empty
// because the samples live in the trend file.
TEST_F(AlarmTrends, ADecodedLogIsStoredOnceAndReloads)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header = Header(0);
    LogImageBuilder::GasBlock second;
    second.code = 0x03;
    header.gases.push_back(second);
    auto samples = TrendImageBuilder::AlarmRamp(1, 1);
    samples[0].present = 0x03;
    samples[0].values[1] = 0x0032;
    image.PutAlarmTrend(0, header, samples);
    const QString path = folders.Save(image.Bytes());
    for (int pass = 0; pass < 2; ++pass) {
        clsAlarms again;
        again.setInstruments(&instrument);
        ASSERT_TRUE(again.ReadBinaryLog(ImageSource::File(path)));
        ASSERT_TRUE(again.Item(1)->Update()) << again.Item(1)->LastFailure().toStdString();
    }
    DbRecordSet head = folders.Database().Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    EXPECT_EQ(head.IntField(QStringLiteral("Types")), 2);
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 720);
    EXPECT_EQ(folders.Database().Query(QStringLiteral("Select * From Alarm_Data;")).RecordCount(), 0);

    const clsAlarm log = Reloaded(1);
    // Reloaded values come from the trend file: 0.1 at sample 0 and 72.0 at sample 719; DateTimes
    // past the last sample gives a zero date.
    EXPECT_EQ(log.DataCount(), 720);
    EXPECT_EQ(log.DateTimes(0), alarm.addSeconds(-720));
    EXPECT_FLOAT_EQ(log.value(0, 0), 0.1f);
    EXPECT_FLOAT_EQ(log.value(0, 719), 72.0f);
    EXPECT_FLOAT_EQ(log.value(1, 0), 0.0f);
    EXPECT_EQ(log.DateTimes(720), DateValue(0.0));
    EXPECT_FALSE(log.GasListInfo(1, GasInfoField::Name).isValid());
    EXPECT_EQ(log.GasListInfo(0, GasInfoField::MinDate).value<DateValue>(), NoDate);
}

// A Log_Head row with no trend file reloads with no samples. A file of 20174 bytes holds 720 whole
// records plus half of one (14 bytes) and counts as 720; a file of 730 zero-filled records counts
// as 730.
TEST_F(AlarmTrends, ReloadCountsHalfRecordsToTheEvenNumberAndCutsPastTheTable)
{
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral(
        "Insert Into Log_Head (SeqNo, Types, Names, FolderID) Values (1, 2, 'alX', '05/24');")));
    EXPECT_EQ(Reloaded(1).DataCount(), 0); // no trend file
    // FolderID "05/24" maps to the folder 24/05 under the data folder, and the name alX maps to
    // the file alX.Dat.
    const QString path = folders.Data() + QStringLiteral("/24/05/alX.Dat");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20174, '\0'));
    file.close();
    EXPECT_EQ(Reloaded(1).DataCount(), 720);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(28 * 730, '\0'));
    file.close();
    const clsAlarm log = Reloaded(1);
    EXPECT_EQ(log.DataCount(), 730);
    EXPECT_FLOAT_EQ(log.value(0, 719), -101.0f);
    // The reload also writes a line naming the log into SerialLog.log in the work folder.
    QFile serial(QDir(folders.Work()).filePath(QStringLiteral("SerialLog.log")));
    ASSERT_TRUE(serial.open(QIODevice::ReadOnly));
    EXPECT_TRUE(serial.readAll().contains("alX"));
}

// With raw-data export on, a zero-length trend file still gives an empty alE.csv in the work
// folder.
TEST_F(AlarmTrends, TheRawDataFileIsWrittenAlsoForAnEmptyTrendFile)
{
    ASSERT_TRUE(folders.Database().Execute(QStringLiteral(
        "Insert Into Log_Head (SeqNo, Types, Names, FolderID) Values (1, 2, 'alE', '05/24');")));
    QDir().mkpath(folders.Data() + QStringLiteral("/24/05"));
    QFile empty(folders.Data() + QStringLiteral("/24/05/alE.Dat"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Reloaded(1, /*rawData*/ true);
    QFile csv(QDir(folders.Work()).filePath(QStringLiteral("alE.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.size(), 0);
}
