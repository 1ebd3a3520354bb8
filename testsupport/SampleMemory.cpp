/*
 * Builds logger memory images for tests with LogImageBuilder, and with TrendImageBuilder when
 * alarm trends are added. Each builder receives its logs by page or block and returns the image
 * bytes.
 */
#include "testsupport/SampleMemory.h"

#include "testsupport/LogImageBuilder.h"
#include "testsupport/TrendImageBuilder.h"

namespace SampleMemory
{

QByteArray SampleImage()
{
    LogImageBuilder image;
    for (int page = 0; page < SampleSnapShots; ++page) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = quint16(page + 1);
        shot.serialNo = "SN0001";
        // The seconds follow the page, so readings 10, 11 and 12 have distinct times.
        shot.date = LogImageBuilder::Date(2024, 5, 6, 7, 8, page);
        shot.value = LogImageBuilder::Single(10.0f + page);
        image.PutSnapShot(page, shot);
    }
    for (int block = 0; block < SamplePowerEvents; ++block)
        image.PutPowerEvent(block, quint16(block + 1), LogImageBuilder::Date(2024, 4, 1, 8, block, 0),
                            quint8(block % 2 == 0 ? 1 : 0));
    return image.Bytes();
}

namespace
{
// The snap shots and power events of a logger, each log at a time of its own.
void PutLogs(LogImageBuilder &image, int snapShots, int powerEvents)
{
    for (int page = 0; page < snapShots; ++page) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = quint16(page + 1);
        // Twenty-four logs per day, one per hour. Page 25 falls on 2 May at 01:10, and page 255 on
        // 11 May.
        shot.date = LogImageBuilder::Date(2024, 5, 1 + page / 24, page % 24, 10, 0);
        image.PutSnapShot(page, shot);
    }
    for (int block = 0; block < powerEvents; ++block)
        image.PutPowerEvent(block, quint16(block + 1),
                            LogImageBuilder::Date(2024, 4, 1 + block / 24, block % 24, 30, 0),
                            quint8(block % 2));
}
} // namespace

QByteArray LoggerImage(int snapShots, int powerEvents)
{
    LogImageBuilder image;
    PutLogs(image, snapShots, powerEvents);
    return image.Bytes();
}

QByteArray EmptyLogger()
{
    QByteArray memory = LoggerImage(0, 0);
    // Zeroes bytes 0x1F0 to 0x1FF, the last 16 of the first 512.
    memory.replace(0x1F0, 16, QByteArray(16, '\x00'));
    return memory;
}

QByteArray LoggerImageWithAlarmTrends(int snapShots, int powerEvents, int alarmTrends)
{
    // Passed to PutLogs as a LogImageBuilder, so the trends are added to the same image as the
    // logs.
    TrendImageBuilder image;
    PutLogs(image, snapShots, powerEvents);
    for (int block = 0; block < alarmTrends; ++block) {
        LogImageBuilder::Header alarm;
        alarm.logNo = quint16(block); // names the block of its samples
        alarm.interval = 2;
        // One day per trend: block 9 falls on 10 June.
        alarm.date = LogImageBuilder::Date(2024, 6, 1 + block, 12, 0, 0);
        image.PutAlarmTrend(block, alarm, TrendImageBuilder::AlarmRamp(quint16(100 + block), 1));
    }
    return image.Bytes();
}

} // namespace SampleMemory
