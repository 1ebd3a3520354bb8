// Trend logs taken from text lines.
#include "records/clsAlarms.h"
#include "records/clsIntervals.h"

#include "core/clsInstrument.h"
#include "core/modTrendFile.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TrendFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
// A record line: "/", the log number and type, then the fields padded to the length given.
QString Line(const QString &numberAndType, const QString &fields, int length = 0)
{
    // The padding length counts the slash, hence length + 1. leftJustified never shortens the
    // text, so the default length of 0 leaves the line as built.
    return (QStringLiteral("/") + numberAndType + fields).leftJustified(length + 1, QLatin1Char(' '));
}

// A trend file that cannot be opened yields no records instead of failing the helper.
QVector<modTrendFile::TrendRecord> Trend(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? modTrendFile::ReadTrendFile(file)
                                          : QVector<modTrendFile::TrendRecord>{};
}

// Empty when nothing has been written to the test folders' serial log.
QByteArray TrendSerialLog(const TrendFolders &folders)
{
    QFile file(QDir(folders.Work()).filePath(QStringLiteral("SerialLog.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own folders and fresh collections. The default start line gives the date
// start and the interval 60, as the first test checks.
class TrendLines : public ::testing::Test
{
  protected:
    // Identity, start line and a named gas 1 with one decimal place.
    void StartInterval(const QString &start = QStringLiteral("1003151230450060"))
    {
        // Padded to 24, the line puts the user ID in the ten characters from column 5 and the
        // station in the ten from column 15. The expected values show that trailing blanks are not
        // kept.
        EXPECT_TRUE(intervals.SetDatas(
            Line(QStringLiteral("01AA"), QStringLiteral("USER-A    STATION-A"), 24), false));
        // The serial number fills columns 5 to 16. After six blanks, the 0 lands in column 23,
        // which is read as Sampling.
        EXPECT_TRUE(intervals.SetDatas(
            Line(QStringLiteral("01AB"), QStringLiteral("SN-TEXT-0001      0"), 24), false));
        EXPECT_TRUE(intervals.SetDatas(Line(QStringLiteral("01AD"), start, 24), false));
        // All three lines carried log number 01, so they share the record keyed "01 L".
        log = intervals.Item(QStringLiteral("01 L"));
        ASSERT_NE(log, nullptr);
        log->setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
        log->setGasListInfo(0, GasInfoField::Point, 1);
    }

    TrendFolders folders;
    clsIntervals intervals;
    clsAlarms alarms;
    std::shared_ptr<clsInterval> log;
    const DateValue start = *DateValue::fromParts(2010, 3, 15, 12, 30, 45);
};
} // namespace

TEST_F(TrendLines, AStartLineNamesTheLogAndMakesItsFolders)
{
    StartInterval();
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Dates).value<DateValue>(), start);
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Interval).toInt(), 60);
    // The folder id is month/year, while the folder made on disk is year/month under the data
    // folder.
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("03/10"));
    // The log name joins a prefix, the start's day and time, and the serial number.
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("iv15123045_SN-TEXT-0001"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::UserID).toString(), QStringLiteral("USER-A"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::StationID).toString(), QStringLiteral("STATION-A"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Sampling).toInt(), 0);
    EXPECT_TRUE(QDir(folders.Data() + QStringLiteral("/10/03")).exists());
    EXPECT_FALSE(log->Error());
    EXPECT_FALSE(log->Duplicate());
}

TEST_F(TrendLines, SamplesAndEventsOfAGasGoToTheTrendFileAndTheEventRows)
{
    StartInterval();
    // An event of gas slot 1 (state 02, ALARM) 7 s after its samples so far, then its samples.
    ASSERT_TRUE(intervals.SetDatas(
        Line(QStringLiteral("01A1"), QStringLiteral("02"), 23) + QStringLiteral("0007"), false));
    ASSERT_TRUE(
        intervals.SetDatas(QStringLiteral("C01?4''\"\"00"), false)); // 01F4 x3, FEFE, FFFF, half a word
    ASSERT_TRUE(intervals.SetDatas(QStringLiteral("0000"), false));
    ASSERT_TRUE(intervals.SetDatas(
        Line(QStringLiteral("01A1"), QStringLiteral("01"), 23) + QStringLiteral("0003"), false));
    ASSERT_TRUE(intervals.SetDatas(Line(QStringLiteral("01A2"), QStringLiteral("01"), 24), false));
    ASSERT_TRUE(intervals.SetDatas(QStringLiteral("B01?4"), false)); // gas slot 2 has no name

    // The first event has no samples before it, so it sits at start + 7 s. The second comes after
    // six 60 s samples plus 3 s. States 02 and 01 are stored as -104 and -103.
    ASSERT_EQ(log->EventCount(), 2);
    EXPECT_EQ(log->EventDateTimes(0), start.addSeconds(7));
    EXPECT_FLOAT_EQ(log->GasEvent(0, 0).toFloat(), -104.0f);
    EXPECT_EQ(log->EventDateTimes(1), start.addSeconds(6 * 60 + 3));
    EXPECT_FLOAT_EQ(log->GasEvent(0, 1).toFloat(), -103.0f);

    const auto records = Trend(log->TrendFilePath());
    // The three 01F4 words with one decimal place read as 500 / 10 = 50. The next two words give
    // the markers -118 and -101, in the order the line carried them. Gas slot 2 holds -101 in the
    // first record, and its own line counted two samples.
    ASSERT_EQ(records.size(), 6);
    // The first sample falls one interval after the start.
    EXPECT_EQ(records[0].time, start.addSeconds(60));
    EXPECT_FLOAT_EQ(records[2].values[0], 50.0f);
    EXPECT_FLOAT_EQ(records[3].values[0], -118.0f);
    EXPECT_FLOAT_EQ(records[4].values[0], -101.0f);
    EXPECT_FLOAT_EQ(records[5].values[0], 0.0f);
    EXPECT_FLOAT_EQ(records[0].values[1], -101.0f);
    EXPECT_EQ(log->SampleCounter(1), 2);

    // Stored as a decoded log is: six samples and two events.
    clsInstrument instrument;
    log->setInstrument(&instrument);
    // Update needs an instrument set on the log first.
    ASSERT_TRUE(log->Update()) << log->LastFailure().toStdString();
    DbRecordSet head = folders.Database().Query(QStringLiteral("Select * From Log_Head;"));
    ASSERT_EQ(head.RecordCount(), 1);
    // Dcount counts samples and events together: 6 + 2 = 8.
    EXPECT_EQ(head.IntField(QStringLiteral("Dcount")), 8);
    EXPECT_EQ(folders.Database().Query(QStringLiteral("Select * From Interval_Event;")).RecordCount(), 2);
}

TEST_F(TrendLines, ABadStartLineSetsErrorAndTheLogsDataLinesAreSkipped)
{
    // The start line differs from the default in one digit and is rejected as an improper date.
    // The raw line is written to the serial log with the error text before it.
    StartInterval(QStringLiteral("1013151230450060"));
    EXPECT_TRUE(log->Error());
    EXPECT_TRUE(TrendSerialLog(folders).startsWith("<<< improper date in SetDataAD() >>> 01AD1013151230450060"));
    // Later lines of the failed log are still accepted, but they store no events and no samples.
    ASSERT_TRUE(intervals.SetDatas(Line(QStringLiteral("01A1"), QStringLiteral("02"), 24), false));
    ASSERT_TRUE(intervals.SetDatas(QStringLiteral("C01?4"), false));
    EXPECT_EQ(log->EventCount(), 0);
    EXPECT_EQ(log->SampleCounter(0), 0);
}

TEST_F(TrendLines, AnOutsideLineBreakCannotForgeSerialLogLines)
{
    // The CR LF inside the line is filtered out before logging, so the serial log holds one line
    // with the text after the break joined onto the digits before it. The result of SetDatas is
    // not checked here.
    intervals.SetDatas(QStringLiteral("/01AD991399\r\n12:00:00 forged line  "), false);
    const QByteArray serial = TrendSerialLog(folders);
    EXPECT_EQ(serial.count("\r\n"), 1);
    EXPECT_TRUE(serial.contains("99139912:00:00 forged line"));
}

TEST_F(TrendLines, RejectedLinesAreCollectedInTestModeOnly)
{
    // After its slash the line is 19 characters, under AD's 24-character minimum. In test mode it
    // is appended after CR LF, without the slash.
    EXPECT_FALSE(intervals.SetDatas(QStringLiteral("/01AD100315123045006"), true));
    EXPECT_EQ(intervals.FailLine(), QStringLiteral("\r\n01AD100315123045006"));
    // The same failure outside test mode leaves FailLine as it was.
    EXPECT_FALSE(intervals.SetDatas(QStringLiteral("/01AD100315123045006"), false));
    EXPECT_EQ(intervals.FailLine(), QStringLiteral("\r\n01AD100315123045006"));
    // A gas definition line one character short.
    const QString shortDefinition = Line(QStringLiteral("01AC"), QString(), 68);
    EXPECT_FALSE(intervals.SetDatas(shortDefinition, true));
    EXPECT_TRUE(intervals.FailLine().endsWith(QStringLiteral("\r\n") + shortDefinition.mid(1)));
    // Test mode still makes the record of a new log number but stores nothing.
    EXPECT_TRUE(
        intervals.SetDatas(Line(QStringLiteral("02AD"), QStringLiteral("1003151230450060"), 24), true));
    ASSERT_NE(intervals.Item(QStringLiteral("02 L")), nullptr);
    // In test mode the AD line set no log name and made no data folder.
    EXPECT_EQ(intervals.Item(QStringLiteral("02 L"))->GasBaseInfo(BaseInfoField::Names).toString(),
              QString());
    EXPECT_FALSE(QDir(folders.Data() + QStringLiteral("/10")).exists());
}

TEST_F(TrendLines, StatisticsLinesFillTheirGasAndField)
{
    StartInterval();
    // Avr and Max come from the two value fields, and MaxDate from the twelve digits after them.
    // Min is not on the line, so it stays at -101.
    ASSERT_TRUE(intervals.SetDatas(Line(QStringLiteral("01AE"), QStringLiteral(" 12.5 50.0100315123100"), 26),
                                   false));
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Avr).toFloat(), 12.5f);
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Max).toFloat(), 50.0f);
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Min).toFloat(), -101.0f);
    EXPECT_EQ(log->GasListInfo(0, GasInfoField::MaxDate).value<DateValue>(),
              *DateValue::fromParts(2010, 3, 15, 12, 31, 0));
    // A date field of asterisks is accepted and sets MaxDate to NoDate.
    ASSERT_TRUE(intervals.SetDatas(Line(QStringLiteral("01AE"), QStringLiteral(" 12.5 50.0************"), 26),
                                   false));
    EXPECT_EQ(log->GasListInfo(0, GasInfoField::MaxDate).value<DateValue>(), NoDate);
    // A record line whose column 3 is not "A" continues the last log number and type.
    EXPECT_TRUE(intervals.SetDatas(QStringLiteral("/ 33.0 51.0100315123200"), false));
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Avr).toFloat(), 33.0f);
    // A letter among the date digits fails the whole line.
    EXPECT_FALSE(intervals.SetDatas(
        Line(QStringLiteral("01AE"), QStringLiteral(" 12.5 50.0100315xx3100"), 26), false));
    // Slots without an entry in the record: checked, passed over.
    EXPECT_TRUE(intervals.SetDatas(Line(QStringLiteral("01AH"), QStringLiteral("  1.0  2.0100315123100"), 26),
                                   false));
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Avr).toFloat(), 12.5f);
    // AZ is an unknown type, so it is accepted whatever its fields hold.
    EXPECT_TRUE(intervals.SetDatas(Line(QStringLiteral("01AZ"), QStringLiteral("whatever")), false));
}

TEST_F(TrendLines, TextValuesReadTheGasFieldsTheyName)
{
    StartInterval();
    log->setGasListInfo(0, GasInfoField::Full, 100);
    log->setGasListInfo(0, GasInfoField::Warning, 20);
    EXPECT_FLOAT_EQ(log->TextToValue(0, QStringLiteral("12.5")), 12.5f);
    EXPECT_FLOAT_EQ(log->TextToValue(0, QStringLiteral("over")), 100.0f);
    // The record's own TextToValue gives 0 for "WARN", while clsIntervals::TextToValue reads the
    // Warning field. They are different conversions.
    EXPECT_FLOAT_EQ(log->TextToValue(0, QStringLiteral("WARN")), 0.0f);
    EXPECT_FLOAT_EQ(clsIntervals::TextToValue(*log, 0, QStringLiteral("WARN")), 20.0f);
    EXPECT_FLOAT_EQ(clsIntervals::TextToValue(*log, 0, QStringLiteral("FAIL")), 0.0f);
}

TEST_F(TrendLines, AlarmSamplesLieAroundTheAlarmTime)
{
    const DateValue alarm = *DateValue::fromParts(2024, 5, 31, 13, 5, 9);
    // Sampling is the last field of the BB line. Log numbers 03 and 04 keep the two runs apart,
    // and each run uses a new collection.
    for (const char *sampling : {"0", "2"}) {
        clsAlarms logs;
        const QString number =
            QString::fromLatin1(sampling) == QLatin1String("0") ? QStringLiteral("03") : QStringLiteral("04");
        ASSERT_TRUE(logs.SetDatas(Line(number + QStringLiteral("BB"),
                                       QStringLiteral("ABC123       0001 ") + QLatin1String(sampling), 24),
                                  false));
        ASSERT_TRUE(logs.SetDatas(Line(number + QStringLiteral("BD"), QStringLiteral("2405311305090002"), 23),
                                  false));
        const auto log = logs.Item(number + QStringLiteral(" L"));
        log->setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
        log->setGasListInfo(0, GasInfoField::Point, 0);
        ASSERT_TRUE(logs.SetDatas(Line(number + QStringLiteral("B1"), QString()), false));
        ASSERT_TRUE(logs.SetDatas(QStringLiteral("KP0005"), false)); // 0005 x 720
        const auto records = Trend(log->TrendFilePath());
        if (QLatin1String(sampling) == QLatin1String("0")) {
            EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("al31130509_ABC123"));
            ASSERT_EQ(records.size(), 720);
            // With sampling 0 the log starts 720 s before the alarm and the 360th record falls on
            // it. With sampling 2 only 180 records are kept, starting at the alarm.
            EXPECT_EQ(records[0].time, alarm.addSeconds(-720));
            EXPECT_EQ(records[360].time, alarm);
        } else {
            EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("iv31130509_ABC123"));
            ASSERT_EQ(records.size(), 180);
            EXPECT_EQ(records[0].time, alarm);
        }
        EXPECT_FLOAT_EQ(records[0].values[0], 5.0f);
    }
    // B0 is accepted without being read. A BB line with a letter in its number field fails in test
    // mode and leaves the serial number as twenty dashes.
    EXPECT_TRUE(alarms.SetDatas(Line(QStringLiteral("01B0"), QStringLiteral("anything")), false));
    EXPECT_FALSE(
        alarms.SetDatas(Line(QStringLiteral("01BB"), QStringLiteral("ABC123       00x1 0"), 24), true));
    EXPECT_EQ(alarms.Item(QStringLiteral("01 L"))->GasBaseInfo(BaseInfoField::SerialNo).toString(),
              QString(20, QLatin1Char('-')));
}

TEST_F(TrendLines, AlarmGasAndSampleLinesCheckTheirFields)
{
    clsAlarm log;
    EXPECT_TRUE(log.SetData96(QStringLiteral("0196H2S00500.1   00000.0"), false));
    // A letter inside a numeric field fails the gas line.
    EXPECT_FALSE(log.SetData96(QStringLiteral("0196H2S005x0.1   00000.0"), false));
    // Without a start date and interval the 0199 line fails. Once both are set, the 0181 form is
    // accepted, and slot 180 holds the start date and the value -101.
    EXPECT_FALSE(log.SetDataXX(QStringLiteral("0199      0721"), false));
    log.setGasBaseInfo(BaseInfoField::Dates, QVariant::fromValue(*DateValue::fromParts(2024, 1, 1)));
    log.setGasBaseInfo(BaseInfoField::Interval, 10);
    EXPECT_TRUE(log.SetDataXX(QStringLiteral("0199      0181"), false));
    EXPECT_EQ(log.DateTimes(180), *DateValue::fromParts(2024, 1, 1));
    EXPECT_FLOAT_EQ(log.value(0, 180), -101.0f);
}

TEST_F(TrendLines, SamplesWithoutAStartLineEndTheLogWithError)
{
    // The A1 line comes before any AD line. The record is made and the line is accepted, but no
    // start has been set.
    ASSERT_TRUE(intervals.SetDatas(Line(QStringLiteral("05A1"), QStringLiteral("01"), 24), false));
    const auto orphan = intervals.Item(QStringLiteral("05 L"));
    orphan->setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
    // The sample line still returns true, yet it sets Error, logs from SetDataA0 and creates no
    // data folder.
    EXPECT_TRUE(intervals.SetDatas(QStringLiteral("C01?4"), false));
    EXPECT_TRUE(orphan->Error());
    EXPECT_TRUE(TrendSerialLog(folders).startsWith("<<< error catch in SetDataA0() >>> "));
    EXPECT_TRUE(QDir(folders.Data()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A disk that fills during a sample line: the log ends with Error, the serial log says where, and the
// samples written before stay in the file.
TEST_F(TrendLines, AFullDiskDuringASampleLineSetsErrorAndKeepsWhatWasWritten)
{
    ASSERT_TRUE(alarms.SetDatas(Line(QStringLiteral("03BB"), QStringLiteral("ABC123       0001 0"), 24), false));
    ASSERT_TRUE(alarms.SetDatas(Line(QStringLiteral("03BD"), QStringLiteral("2405311305090002"), 23), false));
    const auto log = alarms.Item(QStringLiteral("03 L"));
    ASSERT_NE(log, nullptr);
    log->setGasListInfo(0, GasInfoField::Name, QStringLiteral("CH4"));
    ASSERT_TRUE(alarms.SetDatas(Line(QStringLiteral("03B1"), QString()), false));
    {
        // The limit applies only inside this block, so the reads of the serial log and the file
        // below are not limited. 2800 bytes is 100 records of 28 bytes, well under the 720
        // samples.
        FileSizeLimit limit(2800);
        alarms.SetDatas(QStringLiteral("KP0005"), false); // 720 samples
    }
    EXPECT_TRUE(log->Error());
    EXPECT_TRUE(TrendSerialLog(folders).startsWith("<<< error catch in SetDataB0() >>> ")) << TrendSerialLog(folders).toStdString();
    const QFileInfo trend(log->TrendFilePath());
    // Some samples were written before the limit stopped the line, and the file did not grow past
    // the limit.
    EXPECT_GT(trend.size(), 0);
    EXPECT_LE(trend.size(), 2800);
}
