// One log kind's walker over a memory image whose area of that kind holds the input (the rest of the
// image erased, FF). The kind comes from the build: VQ_WALKER_HEADER, VQ_WALKER_CLASS, VQ_WALKER_AREA.
//
// Input: byte 0 with 1 in its low four bits cuts the image file right after the input (a short image);
// the rest is put at the start of the area.
#include "fuzz/FuzzSupport.h"
#include "fuzz/WalkImage.h"
#include "records/ImageAreas.h"

#include VQ_WALKER_HEADER

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::Initialize(argc, argv);
    return 0;
}

namespace
{
// Puts the input into the area of the image file. The file stays from input to input, so only what
// the last input changed is written again; after a short image the whole image is written anew.
void PutArea(const QString &path, const QByteArray &content, bool cutAfterIt)
{
    constexpr ImageArea::Range area = ImageArea::VQ_WALKER_AREA;
    static bool whole = false;
    static qint64 writtenEnd = 0; // past this offset the file holds the erased image
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        abort();
    if (!whole) {
        file.resize(0);
        if (file.write(QByteArray(ImageArea::ImageSize, '\xFF')) != ImageArea::ImageSize)
            abort();
        whole = true;
        writtenEnd = area.first;
    }
    const qint64 end = area.first + content.size();
    file.seek(area.first);
    file.write(content);
    if (writtenEnd > end)
        file.write(QByteArray(writtenEnd - end, '\xFF'));
    writtenEnd = end;
    if (cutAfterIt) {
        file.resize(end);
        whole = false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    constexpr ImageArea::Range area = ImageArea::VQ_WALKER_AREA;
    const QByteArray content = FuzzSupport::Bytes(data + 1, size - 1).left(area.last - area.first + 1);
    const QString path = FuzzSupport::ScratchPath(QStringLiteral("VQ3500.DAT"));
    PutArea(path, content, (data[0] & 0x0F) == 1);

    FuzzSupport::WalkImage<VQ_WALKER_CLASS>(path);
    return 0;
}
