#pragma once

#include "core/Globals.h"

#include <QDir>
#include <QString>

namespace FuzzSupport
{
// Reads the image file with the walker and asks every log it found for its key (which decodes it),
// then empties the scratch data folder: no trend file a log wrote is kept from one input to the next.
template <typename Walker> void WalkImage(const QString &imagePath)
{
    Walker walker;
    walker.ReadBinaryLog(imagePath);
    for (qint32 i = 1; i <= walker.Count(); ++i)
        walker.Record(i)->Key();
    QDir(Globals::DataFolder).removeRecursively();
}
} // namespace FuzzSupport
