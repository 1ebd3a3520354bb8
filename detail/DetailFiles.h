#pragma once
// Writing the detail window's exports whole or not at all (a temporary file renamed over the old
// one), and the save dialog's filter in Qt's form.

#include <QString>
#include <QStringList>

class QPixmap;

namespace DetailFiles
{
// "desc|pattern|desc|pattern" to Qt's filters, one per described entry, in order.
QStringList QtFilters(const QString &catalogueFilter);

// False with the reason in *why when the file could not be written; an old file is then untouched.
bool SaveText(const QString &path, const QString &text, QString *why);
bool SaveBitmap(const QString &path, const QPixmap &picture, QString *why);
} // namespace DetailFiles
