#pragma once

#include <QString>

#include <optional>

// The trend data file of a stored interval or alarm trend, from its Log_Head row: Data/yy/mm/<safe
// name>.Dat. Nothing when the month text is not "mm/yy" of two two-digit parts or the path would not
// lie inside the data folder.
namespace StoredTrendFile
{
std::optional<QString> Path(const QString &folderId, const QString &names);
} // namespace StoredTrendFile
