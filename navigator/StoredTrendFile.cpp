/*
 * Turns a row's folder id and names into a cleaned trend file path, or nothing when either is
 * empty or the path leaves the data folder.
 */
#include "navigator/StoredTrendFile.h"

#include "core/Globals.h"
#include "records/LogNames.h"

#include <QDir>
#include <QFileInfo>

namespace StoredTrendFile
{
std::optional<QString> Path(const QString &folderId, const QString &names)
{
    const QString built = LogNames::TrendFilePath(folderId, names);
    if (built.isEmpty() || names.isEmpty())
        return std::nullopt;
    const QString path = QDir::cleanPath(built);
    // The trailing slash keeps a sibling folder such as Data2 from passing the prefix test.
    const QString root = QDir::cleanPath(QFileInfo(Globals::DataFolder).absoluteFilePath()) + u'/';
    if (!QFileInfo(path).absoluteFilePath().startsWith(root))
        return std::nullopt;
    return path;
}
} // namespace StoredTrendFile
