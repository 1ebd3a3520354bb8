#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Db;

// Trend data files that no stored log names any more: what a program stopped between the commit of a
// deletion and the removal of its files leaves behind. Only files of the data folder's own layout
// (Data/yy/mm/<name>.Dat) are considered; a file any stored log still names is never one of them.
namespace OrphanTrendFiles
{
// Removes the orphans of the data folder (Globals::DataFolder); the files that could not be removed.
// Nothing is removed, and the reason is in *error, when the stored logs could not be read.
QStringList Sweep(Db &db, QString *error = nullptr);
} // namespace OrphanTrendFiles
