// Interval trends decoded from built memory images.
#include "records/clsIntervals.h"

#include "core/modTrendFile.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/SeedStore.h"
#include "testsupport/TrendFolders.h"
#include "testsupport/TrendImageBuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace
{
using Writer = TrendImageBuilder::IntervalWriter;
using Stats = TrendImageBuilder::Stats;

// An end date that decodes to no date: logs closed with it read Last as NoDate.
const QByteArray NoEnd = QByteArray::fromHex("DDDD00000000");

// With the default date and serial number, the log is named iv06080000_SN0001 and filed under
// 05/24.
LogImageBuilder::Header LogHeader(quint16 interval = 10,
                                  const QByteArray &date = LogImageBuilder::Date(2024, 5, 6, 8, 0, 0))
{
    LogImageBuilder::Header h;
    h.interval = interval;
    h.serialNo = "SN0001";
    h.date = date;
    h.gases = {LogImageBuilder::GasBlock{}}; // code 02: gas 0, one decimal place
    return h;
}

QVector<modTrendFile::TrendRecord> TrendRecords(const clsInterval &log)
{
    // A trend file that is missing or cannot be opened reads as no records.
    QFile file(log.TrendFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return modTrendFile::ReadTrendFile(file);
}

class IntervalWalk : public ::testing::Test
{
  protected:
    QString Save(const TrendImageBuilder &image) { return folders.Save(image.Bytes()); }

    TrendFolders folders;
    clsIntervals logs;
    // Matches the default header date, so sample times are checked as offsets from it.
    const DateValue start = *DateValue::fromParts(2024, 5, 6, 8, 0, 0);
};
} // namespace

TEST_F(IntervalWalk, AnErasedAreaAnswersFalseAndAddsNothing)
{
    // A builder with nothing written is an erased area, which the range search finds empty.
    EXPECT_FALSE(logs.ReadBinaryLog(ImageSource::File(Save(TrendImageBuilder()))));
    EXPECT_EQ(logs.Count(), 0);
}

TEST_F(IntervalWalk, ALogGivesItsRecordTrendFileEventsAndStatistics)
{
    TrendImageBuilder image;
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(LogHeader());
    // Three samples at 10, 20 and 30 s, an event 5 s after the third, then one sample at 40 s.
    w.Data({TrendImageBuilder::RunRecord(0, 0x01F4, 3), TrendImageBuilder::EventRecord(0, 5, 2),
            TrendImageBuilder::RunRecord(0, 0x0000, 1)});
    Stats stats;
    // 0x0064 is 100, which reads as 10.0 with one decimal place; 0x01F4, 500, reads as 50.0.
    stats.avr = 0x0064;
    stats.max = 0x01F4;
    stats.maxDate = LogImageBuilder::Date(2024, 5, 6, 8, 0, 10);
    // 0xFFFF as a minimum reads as -101.
    stats.min = 0xFFFF;
    w.Trailer({stats}, LogImageBuilder::Date(2024, 5, 6, 8, 0, 40));

    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    ASSERT_EQ(logs.Count(), 1);
    const auto log = logs.Item(QStringLiteral("262144 L"));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Key(), QStringLiteral("262144 L"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Names).toString(), QStringLiteral("iv06080000_SN0001"));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::FolderID).toString(), QStringLiteral("05/24"));
    EXPECT_EQ(log->TrendFilePath(), folders.Data() + QStringLiteral("/24/05/iv06080000_SN0001.Dat"));

    const auto records = TrendRecords(*log);
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].time, start.addSeconds(10));
    EXPECT_EQ(records[2].time, start.addSeconds(30));
    EXPECT_FLOAT_EQ(records[0].values[0], 50.0f);
    EXPECT_FLOAT_EQ(records[2].values[0], 50.0f);
    EXPECT_FLOAT_EQ(records[3].values[0], 0.0f);    // stored as -100, read back as 0
    EXPECT_FLOAT_EQ(records[0].values[1], -101.0f); // never written

    ASSERT_EQ(log->EventCount(), 1);
    EXPECT_EQ(log->EventDateTimes(0), start.addSeconds(35));
    EXPECT_FLOAT_EQ(log->GasEvent(0, 0).toFloat(), -104.0f);
    // Gas 1 had no event at 35 s, so its slot reads -101.
    EXPECT_FLOAT_EQ(log->GasEvent(1, 0).toFloat(), -101.0f);
    EXPECT_EQ(log->EventRow(0).BaseDate, start);

    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Avr).toFloat(), 10.0f);
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Max).toFloat(), 50.0f);
    EXPECT_FLOAT_EQ(log->GasListInfo(0, GasInfoField::Min).toFloat(), -101.0f);
    EXPECT_EQ(log->GasListInfo(0, GasInfoField::MaxDate).value<DateValue>(), start.addSeconds(10));
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Last).value<DateValue>(), start.addSeconds(40));
    EXPECT_FALSE(log->HasBarHoleReading());
    EXPECT_FALSE(log->Error());
}

TEST_F(IntervalWalk, EventRecordsTakeTheirOffsetGasAndName)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header = LogHeader(60);
    LogImageBuilder::GasBlock unnamed;
    // A second gas block, unnamed, gives gas 1 an entry; gas slot 2 still has none.
    unnamed.code = 0x03;
    unnamed.name = QString();
    header.gases.push_back(unnamed);
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(header);
    w.Data({TrendImageBuilder::RunRecord(0, 10, 10), TrendImageBuilder::EventRecord(0, 1000, 1),
            TrendImageBuilder::EventRecord(15, 7, 2), TrendImageBuilder::EventRecord(1, 7, 2),
            TrendImageBuilder::EventRecord(2, 7, 2), TrendImageBuilder::RunRecord(3, 5, 1),
            TrendImageBuilder::RunRecord(3, 0xFEFE, 1)});
    // FF FF as a section's first record: anywhere else its first byte would end the page.
    w.Data({TrendImageBuilder::RunRecord(1, 0xFFFF, 2)});
    w.Trailer({Stats{}}, NoEnd);

    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    const auto log = logs.Item(1);
    ASSERT_EQ(log->EventCount(), 2);
    // Ten samples at 60 s intervals end at 600 s. An event offset of 1000 lands 40 s later.
    EXPECT_EQ(log->EventDateTimes(0), start.addSeconds(600 + 40)); // 1000 taken modulo 60
    // Event code 1 reads as -103 here, and code 2 as -104.
    EXPECT_FLOAT_EQ(log->GasEvent(0, 0).toFloat(), -103.0f);
    EXPECT_EQ(log->EventDateTimes(1), start.addSeconds(607)); // gas slot 15 is gas 0
    EXPECT_FLOAT_EQ(log->GasEvent(0, 1).toFloat(), -104.0f);
    EXPECT_EQ(log->GasBaseInfo(BaseInfoField::Last).value<DateValue>(), NoDate);

    const auto records = TrendRecords(*log);
    ASSERT_EQ(records.size(), 10);
    // A marker of gas slot 3 is written; its reading (no gas settings) is passed over.
    EXPECT_FLOAT_EQ(records[0].values[3], -118.0f);
    EXPECT_FLOAT_EQ(records[1].values[1], -101.0f);
    // Gas 1's FF FF run gave two samples.
    EXPECT_EQ(log->SampleCounter(1), 2);
    EXPECT_EQ(log->SampleCounter(3), 1);
}

TEST_F(IntervalWalk, ASampleOfAGasWithoutAGasBlockReadsNoValue)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header = LogHeader();
    // Without a gas block, gas 0 has no decimal places, so its samples read -101.
    header.gases.clear();
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(header);
    w.Data({TrendImageBuilder::RunRecord(0, 0x01F4, 2)});
    w.Trailer({Stats{}}, NoEnd);
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    const auto records = TrendRecords(*logs.Item(1));
    ASSERT_EQ(records.size(), 2);
    EXPECT_FLOAT_EQ(records[1].values[0], -101.0f);
}

TEST_F(IntervalWalk, TwoLogsWhoseHeadersShareAPageAreTwoRecords)
{
    TrendImageBuilder image;
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(LogHeader(10, LogImageBuilder::Date(2024, 5, 6, 8, 0, 0)));
    w.Data({TrendImageBuilder::RunRecord(0, 1, 2)});
    w.Trailer({Stats{}}, NoEnd);
    const qint32 second = w.Header(LogHeader(10, LogImageBuilder::Date(2024, 5, 6, 9, 0, 0)));
    // The second header lies on the same page as the first log.
    ASSERT_LT(second, TrendImageBuilder::IntervalPage(1));
    w.Data({TrendImageBuilder::RunRecord(0, 2, 3)});
    w.Trailer({Stats{}}, NoEnd);

    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_EQ(logs.Item(2)->Key(), QString::number(second) + QStringLiteral(" L"));
    EXPECT_EQ(TrendRecords(*logs.Item(1)).size(), 2);
    // Each log keeps its own samples: 2 for the first log and 3 for the second.
    EXPECT_EQ(TrendRecords(*logs.Item(2)).size(), 3);
}

TEST_F(IntervalWalk, AWalkFromAMarkerInsideAPageDecodesEveryByteOnce)
{
    TrendImageBuilder image;
    // Page 0 erased; page 11 begins with the tail of an overwritten log, then a log's header.
    image.PutBytes(TrendImageBuilder::IntervalPage(11), TrendImageBuilder::RunRecord(0, 9, 9));
    Writer w = image.Intervals(TrendImageBuilder::IntervalPage(11) + 120);
    // Sixty 4-byte records fill 240 bytes from byte 120 on, so they run past the 256-byte page
    // into page 12.
    std::vector<QByteArray> records(60, TrendImageBuilder::RunRecord(0, 7, 1)); // runs into page 12
    w.Header(LogHeader());
    w.Data(records);
    w.Trailer({Stats{}}, NoEnd);
    ASSERT_GT(w.Offset(), TrendImageBuilder::IntervalPage(12));

    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    ASSERT_EQ(logs.Count(), 1);
    EXPECT_EQ(logs.Item(1)->Key(),
              QString::number(TrendImageBuilder::IntervalPage(11) + 120) + QStringLiteral(" L"));
    // Sixty runs of one sample each give 60 samples, none counted twice.
    EXPECT_EQ(logs.Item(1)->SampleCounter(0), 60);
    EXPECT_EQ(TrendRecords(*logs.Item(1)).size(), 60);
}

TEST_F(IntervalWalk, AWrappedLogGoesOnFromTheLastPageToTheFirst)
{
    TrendImageBuilder image;
    image.Fill(TrendImageBuilder::IntervalPage(200), 4, 0x00); // old pages in use before the newest log
    Writer w = image.Intervals(TrendImageBuilder::IntervalPage(255));
    w.Header(LogHeader());
    w.Data(std::vector<QByteArray>(70, TrendImageBuilder::RunRecord(0, 3, 2)));
    w.Trailer({Stats{}}, NoEnd);
    // The trailer ends in page 0, so the log wraps from the last page round to the first.
    ASSERT_LT(w.Offset(), TrendImageBuilder::IntervalPage(1));

    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    ASSERT_EQ(logs.Count(), 1);
    // 262144 plus 255 pages of 256 bytes gives 327424.
    EXPECT_EQ(logs.Item(1)->Key(), QStringLiteral("327424 L"));
    // Seventy runs of 2 give 140 samples.
    EXPECT_EQ(TrendRecords(*logs.Item(1)).size(), 140);
    EXPECT_EQ(logs.Item(1)->GasBaseInfo(BaseInfoField::Last).value<DateValue>(), NoDate);
}

TEST_F(IntervalWalk, ThreeErasedPagesInARowEndTheWalk)
{
    TrendImageBuilder image;
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(LogHeader());
    w.Data({TrendImageBuilder::RunRecord(0, 1, 1)});
    w.Trailer({Stats{}}, NoEnd);
    // Three erased pages (1 to 3) lie before the next log, whose page the walk never reaches.
    image.Fill(TrendImageBuilder::IntervalPage(1), 4, 0x00);
    image.Fill(TrendImageBuilder::IntervalPage(1), 2, 0xFF);
    Writer later = image.Intervals(TrendImageBuilder::IntervalPage(4));
    later.Header(LogHeader(10, LogImageBuilder::Date(2024, 5, 7, 8, 0, 0)));
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    // The walk ends on the erased pages, so the log at page 4 is never read.
    EXPECT_EQ(logs.Count(), 1);
}

TEST_F(IntervalWalk, ABarHoleLogGetsItsSamplingAndReadingFromTheTrailer)
{
    TrendImageBuilder image;
    LogImageBuilder::Header header = LogHeader();
    // Gas code 0x42 makes this a bar-hole log.
    header.gases[0].code = 0x42;
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(header);
    w.Data({TrendImageBuilder::RunRecord(0, 1, 1)});
    Stats markers;
    markers.avr = markers.max = markers.min = 0xFFFF;
    Stats reading = markers;
    reading.code = 0x30; // the previous block's gas again
    // 0x0010 is 16, which reads as 1.6 with one decimal place.
    reading.max = 0x0010;
    // A trailer with only marker statistics gives Sampling 1 and no reading.
    w.Trailer({markers}, NoEnd);
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    EXPECT_EQ(logs.Item(1)->GasBaseInfo(BaseInfoField::Sampling).toInt(), 1);
    EXPECT_FALSE(logs.Item(1)->HasBarHoleReading());

    TrendImageBuilder second;
    Writer w2 = second.Intervals(TrendImageBuilder::IntervalArea);
    w2.Header(header);
    w2.Data({TrendImageBuilder::RunRecord(0, 1, 1)});
    w2.Trailer({markers, reading}, NoEnd);
    clsIntervals again;
    ASSERT_TRUE(again.ReadBinaryLog(ImageSource::File(Save(second))));
    EXPECT_TRUE(again.Item(1)->HasBarHoleReading());
    EXPECT_FLOAT_EQ(again.Item(1)->GasListInfo(0, GasInfoField::Max).toFloat(), 1.6f);
}

TEST_F(IntervalWalk, AGasBlockOfAThirdGasEndsTheWalkAndKeepsTheLogsBefore)
{
    TrendImageBuilder image;
    Writer w = image.Intervals(TrendImageBuilder::IntervalArea);
    w.Header(LogHeader());
    w.Data({TrendImageBuilder::RunRecord(0, 1, 1)});
    w.Trailer({Stats{}}, NoEnd);
    w.NextPage();
    LogImageBuilder::Header bad = LogHeader(10, LogImageBuilder::Date(2024, 5, 7, 8, 0, 0));
    // Code 0x04 is a gas block of slot 2, which SetHeader rejects.
    bad.gases[0].code = 0x04;
    w.Header(bad);
    EXPECT_FALSE(logs.ReadBinaryLog(ImageSource::File(Save(image))));
    // The failing log was added before its header was decoded, so it counts as a second record
    // with Error set.
    ASSERT_EQ(logs.Count(), 2);
    EXPECT_FALSE(logs.Item(1)->Error());
    EXPECT_TRUE(logs.Item(2)->Error());
    EXPECT_FALSE(logs.FailLine().isEmpty());
}

namespace
{
// A full interval-trend area: one log of two gases whose runs differ in length, so the two gases'
// records drift thousands of records apart, with events between them, and a trailer at the end.
QByteArray TwoGasArea()
{
    using B = TrendImageBuilder;
    B image;
    Writer w = image.Intervals(B::IntervalArea);
    // An interval of 5 s, and a second gas block named O2.
    LogImageBuilder::Header header = LogHeader(5);
    LogImageBuilder::GasBlock second;
    second.code = 0x03;
    second.name = QStringLiteral("O2");
    header.gases.push_back(second);
    w.Header(header);
    std::vector<QByteArray> records;
    for (int i = 0; i < 15800; ++i) {
        // Gas 0 gets 7,900 runs of 7, which is 55,300 samples. Gas 1 gets 7,900 marker runs of 3,
        // which is 23,700.
        records.push_back(i % 2 == 0 ? B::RunRecord(0, quint16(i % 900), 7) : B::RunRecord(1, 0xFEFE, 3));
        // After every 500th record comes an event; every second one of these is on gas 1, giving
        // 31 events in all.
        if (i % 500 == 499)
            records.push_back(B::EventRecord(i % 1000 == 999 ? 1 : 0, 3, 2));
    }
    w.Data(records);
    w.Trailer({Stats{}}, NoEnd);
    return image.Bytes();
}

std::string Sha256Of(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty string, which never equals an expected digest.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}
} // namespace

// The trend file of a full area, byte for byte as the program has always written it (the checksums
// were taken from files written one value at a time at the value's place in the file).
TEST_F(IntervalWalk, AFullTwoGasAreaWritesTheSameTrendFileAsEver)
{
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(TwoGasArea()))));
    ASSERT_EQ(logs.Count(), 1);
    const QString path = logs.Item(1)->TrendFilePath();
    // 1,548,400 bytes over 55,300 records is 28 bytes per record.
    EXPECT_EQ(QFileInfo(path).size(), 1548400); // 55,300 records of gas 0; gas 1 fills 23,700 of them
    EXPECT_EQ(Sha256Of(path), "d8711aa4e325a2db44a666974070126d63265b9a4aaf1095186fc85e10e3ac0a");
}

// A trend file that is there already is written in place and never shortened: the bytes the walk
// does not write stay.
TEST_F(IntervalWalk, AnExistingTrendFileIsWrittenInPlace)
{
    const QString image = folders.Save(TwoGasArea());
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(image)));
    const QString path = logs.Item(1)->TrendFilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 3,000,001 bytes of a repeating pattern, so any byte that is kept shows in the checksum.
        QByteArray old(3'000'001, '\0');
        for (qsizetype i = 0; i < old.size(); ++i)
            old[i] = char(i % 251);
        ASSERT_EQ(file.write(old), old.size());
    }
    clsIntervals again;
    ASSERT_TRUE(again.ReadBinaryLog(ImageSource::File(image)));
    // 3,000,001 bytes is not a whole number of 28-byte records; the next multiple is 107,143 × 28
    // = 3,000,004.
    EXPECT_EQ(QFileInfo(path).size(), 3'000'004); // the last, partial record made whole
    EXPECT_EQ(Sha256Of(path), "5f13bd57635aaaebfe6af554afe9b1e1c8f25d844bd45e136af279fd0095f5d6");
}

TEST_F(IntervalWalk, TheLargeSeededAreaWritesTheSameTrendFilesAsEver)
{
    const SeedStore::Identity who{QStringLiteral("BENCH-0001"), QStringLiteral("BENCH"), QStringLiteral("BENCH")};
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(SeedStore::LargeIntervalImage(who, true)))));
    ASSERT_EQ(logs.Count(), 2);
    // 54,000 records of 28 bytes; the second file's 151,144 bytes is 5,398 records.
    EXPECT_EQ(QFileInfo(logs.Item(1)->TrendFilePath()).size(), 1512000); // 54,000 records
    EXPECT_EQ(Sha256Of(logs.Item(1)->TrendFilePath()),
              "032e54ad3305a03fcf8a23d6d9bf5c9cceb9fc60e83987b7204b3f9ca1985a56");
    EXPECT_EQ(QFileInfo(logs.Item(2)->TrendFilePath()).size(), 151144); // 5,398 records
    EXPECT_EQ(Sha256Of(logs.Item(2)->TrendFilePath()),
              "83ad00cdc41838034fa81655c8649dc59c99d473919742dfa00336c9f5ab85f9");
}

// A disk that fills during the walk: the walk ends with the trend file named in FailLine, the
// record decoded so far stays and so do the samples written before the disk filled.
TEST_F(IntervalWalk, AFullDiskEndsTheWalkAndSaysWhichFile)
{
    const SeedStore::Identity who{QStringLiteral("SN-9"), QStringLiteral("ST"), QStringLiteral("US")};
    const QString large = folders.Save(SeedStore::LargeIntervalImage(who, false), QStringLiteral("large.DAT"));
    bool decoded = true;
    {
        // The file size limit holds only inside this block, so the checks below run without it.
        FileSizeLimit limit(200'000);
        decoded = logs.ReadBinaryLog(ImageSource::File(large));
    }
    EXPECT_FALSE(decoded);
    ASSERT_EQ(logs.Count(), 1);
    const QString path = logs.Item(1)->TrendFilePath();
    EXPECT_TRUE(logs.FailLine().contains(QFileInfo(path).fileName())) << logs.FailLine().toStdString();
    // Samples written before the limit was reached stay in the file.
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_LE(QFileInfo(path).size(), 200'000);
}

// The walk reports every page it passes and leaves window events to its caller.
TEST_F(IntervalWalk, ProgressIsToldPageByPage)
{
    const SeedStore::Identity who{QStringLiteral("SN-9"), QStringLiteral("ST"), QStringLiteral("US")};
    QList<int> walked;
    logs.setProgress([&walked](int pages, int areaPages) {
        // Every call is told the same area size of 256 pages.
        EXPECT_EQ(areaPages, 256);
        walked << pages;
    });
    ASSERT_TRUE(logs.ReadBinaryLog(ImageSource::File(folders.Save(SeedStore::LargeIntervalImage(who, false)))));
    // The walk steps once per page of the area and reports each step, counting from 1.
    ASSERT_EQ(walked.size(), 256); // every page of the full area once, the last step ending the walk
    EXPECT_EQ(walked.first(), 1);
    EXPECT_EQ(walked.last(), 256);
}
