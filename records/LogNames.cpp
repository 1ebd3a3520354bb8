#include "records/LogNames.h"

#include "core/Globals.h"
#include "core/modTrendFile.h"

#include <QDir>

namespace LogNames
{

QString LogName(const QString &prefix, const DateValue &dates, const QString &serialNo)
{
    return prefix + dates.format(QStringLiteral("ddHHmmss")) + QLatin1Char('_') + serialNo;
}

QString FolderId(const DateValue &dates)
{
    return dates.format(QStringLiteral("MM/yy"));
}

QString TrendFolder(const QString &folderId)
{
    // The two-digit parts are made safe too: a folder id read back from a damaged database must not
    // lead out of the data folder.
    const QString year = modTrendFile::SafeName(folderId.right(2));
    const QString month = modTrendFile::SafeName(folderId.left(2));
    return QDir(Globals::DataFolder).filePath(year + QLatin1Char('/') + month);
}

QString TrendFilePath(const QString &folderId, const QString &names)
{
    return QDir(TrendFolder(folderId)).filePath(modTrendFile::SafeName(names) + QStringLiteral(".Dat"));
}

bool EnsureTrendFolder(const QString &folderId)
{
    const QString folder = TrendFolder(folderId);
    return QDir().mkpath(folder) && QDir(folder).exists();
}

} // namespace LogNames
