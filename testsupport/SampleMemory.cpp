#include "testsupport/SampleMemory.h"

#include "testsupport/LogImageBuilder.h"

namespace SampleMemory
{

QByteArray SampleImage()
{
    LogImageBuilder image;
    for (int page = 0; page < SampleSnapShots; ++page) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = quint16(page + 1);
        shot.serialNo = "SN0001";
        shot.date = LogImageBuilder::Date(2024, 5, 6, 7, 8, page);
        shot.value = LogImageBuilder::Single(10.0f + page);
        image.PutSnapShot(page, shot);
    }
    for (int block = 0; block < SamplePowerEvents; ++block)
        image.PutPowerEvent(block, quint16(block + 1), LogImageBuilder::Date(2024, 4, 1, 8, block, 0),
                            quint8(block % 2 == 0 ? 1 : 0));
    return image.Bytes();
}

QByteArray LoggerImage(int snapShots, int powerEvents)
{
    LogImageBuilder image;
    for (int page = 0; page < snapShots; ++page) {
        LogImageBuilder::SnapShot shot;
        shot.logNo = quint16(page + 1);
        shot.date = LogImageBuilder::Date(2024, 5, 1 + page / 24, page % 24, 10, 0);
        image.PutSnapShot(page, shot);
    }
    for (int block = 0; block < powerEvents; ++block)
        image.PutPowerEvent(block, quint16(block + 1),
                            LogImageBuilder::Date(2024, 4, 1 + block / 24, block % 24, 30, 0),
                            quint8(block % 2));
    return image.Bytes();
}

} // namespace SampleMemory
