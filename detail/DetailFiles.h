#pragma once
// Writing the detail window's exports whole or not at all (a temporary file renamed over the old
// one).

#include <QString>
#include <QStringList>

class QPixmap;

namespace DetailFiles
{
// False with the reason in *why when the file could not be written; an old file is then untouched.
bool SaveText(const QString &path, const QString &text, QString *why);
bool SaveBitmap(const QString &path, const QPixmap &picture, QString *why);
} // namespace DetailFiles
