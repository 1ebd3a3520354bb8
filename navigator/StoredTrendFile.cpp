#include "navigator/StoredTrendFile.h"

#include "core/Globals.h"
#include "records/LogNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace StoredTrendFile
{
std::optional<QString> Path(const QString &folderId, const QString &names)
{
    static const QRegularExpression month(QStringLiteral("^\\d\\d/\\d\\d$"));
    if (Globals::DataFolder.isEmpty() || !month.match(folderId).hasMatch() || names.isEmpty())
        return std::nullopt;
    const QString path = QDir::cleanPath(LogNames::TrendFilePath(folderId, names));
    const QString root = QDir::cleanPath(QFileInfo(Globals::DataFolder).absoluteFilePath()) + u'/';
    if (!QFileInfo(path).absoluteFilePath().startsWith(root))
        return std::nullopt;
    return path;
}
} // namespace StoredTrendFile
