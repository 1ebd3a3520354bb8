#include "detail/DetailFiles.h"

#include <QPixmap>
#include <QSaveFile>

namespace DetailFiles
{

QStringList QtFilters(const QString &catalogueFilter)
{
    const QStringList parts = catalogueFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].trimmed().isEmpty())
            filters << parts[i];
    return filters;
}

namespace
{
template <typename Write> bool SaveWhole(const QString &path, QString *why, Write write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        if (why)
            *why = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
} // namespace

bool SaveText(const QString &path, const QString &text, QString *why)
{
    const QByteArray bytes = text.toLocal8Bit();
    return SaveWhole(path, why, [&](QSaveFile &file) { return file.write(bytes) == bytes.size(); });
}

bool SaveBitmap(const QString &path, const QPixmap &picture, QString *why)
{
    if (picture.isNull()) {
        if (why)
            *why = QStringLiteral("no picture");
        return false;
    }
    return SaveWhole(path, why, [&](QSaveFile &file) { return picture.save(&file, "BMP"); });
}

} // namespace DetailFiles
