#include "records/LogNames.h"

#include "core/Db.h"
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

bool ValidFolderId(const QString &folderId)
{
    // Two two-digit parts and nothing before, between or after them, not even a line break.
    const auto digit = [&folderId](int i) { return folderId.at(i) >= u'0' && folderId.at(i) <= u'9'; };
    return folderId.size() == 5 && digit(0) && digit(1) && folderId.at(2) == u'/' && digit(3) && digit(4);
}

QString TrendFolder(const QString &folderId)
{
    // A folder id read back from a damaged database must not lead out of the data folder.
    if (!ValidFolderId(folderId) || Globals::DataFolder.isEmpty())
        return QString();
    return QDir(Globals::DataFolder).filePath(folderId.right(2) + QLatin1Char('/') + folderId.left(2));
}

QString TrendFilePath(const QString &folderId, const QString &names)
{
    const QString folder = TrendFolder(folderId);
    if (folder.isEmpty() || names.isEmpty())
        return QString();
    // Joined by hand: QDir::filePath takes a name beginning with ':' for a built-in resource's path.
    return folder + u'/' + modTrendFile::SafeName(names) + QStringLiteral(".Dat");
}

QString TrendFilePath(const DbRecordSet &row)
{
    return TrendFilePath(row.TextField(QStringLiteral("FolderID"), QString::fromUtf16(FolderIdIfNull)),
                         row.TextField(QStringLiteral("Names"), QString::fromUtf16(NamesIfNull)));
}

bool EnsureTrendFolder(const QString &folderId)
{
    const QString folder = TrendFolder(folderId);
    return !folder.isEmpty() && QDir().mkpath(folder) && QDir(folder).exists();
}

} // namespace LogNames
