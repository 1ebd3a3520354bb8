/*
 * Walks the snap-shot area of a memory image one BlockSize page at a time and decodes each used
 * page into the record keyed by its offset. StartsWithMarker decides whether a page is used.
 * ReadBinaryLog opens the image, reads each page, and passes a used page to the record's SetHeader
 * and then SetData. The first read failure, cut page or decode failure stops the walk and adds a
 * FailLine entry.
 */
#include "records/clsSnapShots.h"

#include "records/ImageAreas.h"
#include "records/ImageFile.h"
#include "records/ImageValues.h"

namespace
{
bool StartsWithMarker(const QByteArray &page)
{
    // The size check comes first, so a page with fewer than two bytes counts as unused instead of
    // being indexed past its end.
    return page.size() >= 2 && quint8(page[0]) == ImageValues::RecordMarkerByte &&
           quint8(page[1]) == ImageValues::RecordMarkerByte;
}
} // namespace

bool clsSnapShots::ReadBinaryLog(const ImageSource &source)
{
    ImageFile image;
    if (!image.Open(source)) {
        AppendFailLine(QStringLiteral("Snap shots: %1").arg(image.ErrorString()));
        return false;
    }
    // Puts the page key in front of every failure line and returns false, so each failing step can
    // simply return fail(...).
    const auto fail = [this](qint64 offset, const QString &why) {
        AppendFailLine(QStringLiteral("Snap shot %1: %2").arg(ImageArea::BlockKey(offset), why));
        return false;
    };
    for (qint64 offset = ImageArea::SnapShots.first; offset < ImageArea::SnapShots.last;
         offset += ImageArea::BlockSize) {
        int present = 0;
        const QByteArray page = image.Read(offset, ImageArea::BlockSize, &present);
        if (image.Failed())
            return fail(offset, image.ErrorString());
        // A page wholly past the end of a short file reads with present 0 and is skipped like an
        // erased page.
        if (present < 2 || !StartsWithMarker(page))
            continue;
        // A page that starts with the marker but is cut short by the end of the file is an error,
        // not an unused page.
        if (present < ImageArea::BlockSize)
            return fail(offset, QStringLiteral("the image file ends inside the page"));

        const QString key = ImageArea::BlockKey(offset);
        const ItemPtr shot = ItemForBlock(key);
        qint16 st = 0;
        if (!shot->SetHeader(page, st))
            return fail(offset, shot->LastFailure());
        // The data starts two bytes past where SetHeader left st.
        st += 2;
        if (!shot->SetData(page, st, 0))
            return fail(offset, shot->LastFailure());
        // The notice carries the tag "SnapShot"; the tests show it only appears once new-data
        // notices are switched on.
        NoteNewData(*shot, QStringLiteral("SnapShot"));
    }
    return true;
}
