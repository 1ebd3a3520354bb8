/*
 * Saves the detail window's exports through FileSave::Save: text as bytes in the local 8-bit
 * encoding, and a picture written as BMP by a callback into the device that FileSave opens.
 */
#include "detail/DetailFiles.h"

#include "core/FileSave.h"

#include <QPixmap>

namespace DetailFiles
{

bool SaveText(const QString &path, const QString &text, QString *why)
{
    return FileSave::Save(path, text.toLocal8Bit(), why);
}

bool SaveBitmap(const QString &path, const QPixmap &picture, QString *why)
{
    // A null pixmap is refused with its own reason before any file is touched.
    if (picture.isNull()) {
        if (why)
            *why = QStringLiteral("no picture");
        return false;
    }
    return FileSave::Save(
        path, [&](QIODevice &device, QString *) { return picture.save(&device, "BMP"); }, why);
}

} // namespace DetailFiles
