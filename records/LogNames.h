#pragma once

#include "core/DateValue.h"

#include <QString>

// Names and folders of stored logs. A log is named by a kind prefix ("iv" interval trend, "al" alarm
// trend, "ss" snap shot), its date and its serial number; trend logs keep their samples in a data file
// under the data folder, in a year and a month folder.
namespace LogNames
{
// prefix + date as ddhhnnss + "_" + serial number (as it stands).
QString LogName(const QString &prefix, const DateValue &dates, const QString &serialNo);
// The month of the date as "mm/yy".
QString FolderId(const DateValue &dates);
// Whether the folder id is two two-digit parts, "mm/yy": the only form that names a trend folder.
bool ValidFolderId(const QString &folderId);
// DataFolder/yy/mm for a folder id "mm/yy"; "" for any other folder id.
QString TrendFolder(const QString &folderId);
// The trend data file of a log: its folder, then the log name made safe for a file name, ".Dat";
// "" when the folder id is refused.
QString TrendFilePath(const QString &folderId, const QString &names);
// Creates the year and then the month folder of the folder id where missing; false when it cannot or
// the folder id is refused.
bool EnsureTrendFolder(const QString &folderId);
} // namespace LogNames
