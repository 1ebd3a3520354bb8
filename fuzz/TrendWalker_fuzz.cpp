// The interval-trend or alarm-trend walker over a memory image whose trend area holds the input (the
// rest of the image erased, FF); the trend files it writes go to a scratch data folder that is
// emptied after every input. The kind comes from the build: VQ_WALKER_HEADER, VQ_WALKER_CLASS,
// VQ_WALKER_AREA.
//
// Input: byte 0 bit 0 set cuts the image file right after the input (a short image); bits 1 to 7
// times 512 bytes is where in the area the input starts (the ring wraps at the area's end); the rest
// is the area's bytes.
#include "core/Globals.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WalkImage.h"
#include "records/ImageAreas.h"

#include VQ_WALKER_HEADER

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    Globals::DataFolder = FuzzSupport::ScratchPath(QStringLiteral("Data"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    constexpr ImageArea::Range area = ImageArea::VQ_WALKER_AREA;
    const qint64 areaSize = area.last - area.first + 1;
    const QByteArray content = FuzzSupport::Bytes(data + 1, size - 1).left(areaSize);
    const qint64 start = (qint64(data[0] >> 1) * 512) % areaSize;
    QByteArray image(ImageArea::ImageSize, '\xFF');
    for (qint64 i = 0; i < content.size(); ++i)
        image[area.first + (start + i) % areaSize] = content[i];
    if (data[0] & 1)
        image.truncate(area.first + qMin(areaSize, start + content.size()));

    const QString path = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        abort();
    file.close();

    FuzzSupport::WalkImage<VQ_WALKER_CLASS>(path);
    return 0;
}
