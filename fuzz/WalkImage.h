#pragma once

#include "core/Globals.h"
#include "records/ImageFile.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace FuzzSupport
{
// Reads the image with the walker and asks every log it found for its key (which decodes it); the keys.
template <typename Walker> QStringList WalkedKeys(const ImageSource &image)
{
    Walker walker;
    walker.ReadBinaryLog(image);
    QStringList keys;
    for (qint32 i = 1; i <= walker.Count(); ++i)
        keys << walker.Record(i)->Key();
    return keys;
}

// Walks the image file, as the import of the file reads it, and the same bytes held in memory, as a download
// decodes the image it proved: both must find the same logs. Then empties the scratch data folder: no trend
// file a log wrote is kept from one input to the next.
template <typename Walker> void WalkImage(const QString &imagePath)
{
    QFile file(imagePath);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (WalkedKeys<Walker>(ImageSource::File(imagePath)) != WalkedKeys<Walker>(ImageSource::Held(bytes)))
        abort();
    QDir(Globals::DataFolder).removeRecursively();
}
} // namespace FuzzSupport
