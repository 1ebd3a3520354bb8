/*
 * Writes test images into the object's temporary folder; a failed write is reported to GoogleTest
 * as a non-fatal failure.
 */
#include "testsupport/ImageFolder.h"

#include <QFile>
#include <gtest/gtest.h>

QString ImageFolder::Save(const QByteArray &bytes, const QString &name) const
{
    const QString path = Path(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}
