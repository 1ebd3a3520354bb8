/*
 * Turns the power-event area of a memory image into records, one per used block keyed by its
 * offset, and offers them all as the single log 1. ReadBinaryLog walks the area in BlockSize steps
 * and skips blocks the file does not reach or that are marked erased. It stops at the first block
 * it cannot take.
 */
#include "records/clsPowerEvents.h"

#include "records/ImageAreas.h"
#include "records/ImageFile.h"

namespace
{
bool Erased(const QByteArray &block)
{
    // FF in both counter bytes marks an unused block.
    return quint8(block[0]) == 0xFF && quint8(block[1]) == 0xFF;
}
} // namespace

bool clsPowerEvents::ReadBinaryLog(const ImageSource &source)
{
    ImageFile image;
    if (!image.Open(source)) {
        AppendFailLine(QStringLiteral("Power events: %1").arg(image.ErrorString()));
        return false;
    }
    const auto fail = [this](qint64 offset, const QString &why) {
        AppendFailLine(QStringLiteral("Power event %1: %2").arg(ImageArea::BlockKey(offset), why));
        return false;
    };
    for (qint64 offset = ImageArea::PowerEvents.first; offset < ImageArea::PowerEvents.last;
         offset += ImageArea::BlockSize) {
        int present = 0;
        const QByteArray block = image.Read(offset, ImageArea::BlockSize, &present);
        if (image.Failed())
            return fail(offset, image.ErrorString());
        // The erased test needs two present bytes, so a block cut after one byte falls to the
        // short check below.
        if (present == 0 || (present >= 2 && Erased(block)))
            continue;
        if (present < clsPowerEvent::BlockBytes)
            return fail(offset, QStringLiteral("the image file ends inside the block"));

        const ItemPtr record = ItemForBlock(ImageArea::BlockKey(offset));
        if (!record->SetData(block))
            return fail(offset, record->LastFailure());
        NoteNewData(*record, QStringLiteral("Power Events"));
    }
    return true;
}

std::vector<std::shared_ptr<clsLogRecord>> clsPowerEvents::LogItems(qint32 log) const
{
    if (log != 1)
        return {};
    std::vector<std::shared_ptr<clsLogRecord>> items;
    items.reserve(static_cast<size_t>(Count()));
    for (const ItemPtr &item : *this)
        items.push_back(item);
    return items;
}
