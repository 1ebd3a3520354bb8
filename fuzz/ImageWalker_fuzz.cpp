// One log kind's walker over a memory image whose area of that kind holds the input (the rest of the
// image erased, FF). The kind comes from the build: VQ_WALKER_HEADER, VQ_WALKER_CLASS, VQ_WALKER_AREA.
//
// Input: byte 0 bit 0 set cuts the image file right after the input (a short image); the rest is put
// at the start of the area.
#include "fuzz/FuzzSupport.h"
#include "records/ImageAreas.h"

#include VQ_WALKER_HEADER

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    constexpr ImageArea::Range area = ImageArea::VQ_WALKER_AREA;
    const qint64 areaSize = area.last - area.first + 1;
    const QByteArray content = FuzzSupport::Bytes(data + 1, size - 1).left(areaSize);
    QByteArray image(ImageArea::ImageSize, '\xFF');
    image.replace(area.first, content.size(), content);
    if (data[0] & 1)
        image.truncate(area.first + content.size());

    const QString path = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        abort();
    file.close();

    VQ_WALKER_CLASS walker;
    walker.ReadBinaryLog(path);
    for (qint32 i = 1; i <= walker.Count(); ++i)
        walker.Record(i)->Key();
    return 0;
}
