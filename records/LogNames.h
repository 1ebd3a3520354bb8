#pragma once

#include "core/DateValue.h"

#include <QString>

class DbRecordSet;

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
// What a stored log's row is read as where its Names or FolderID column is NULL.
inline constexpr const char16_t *NamesIfNull = u"Name None";
inline constexpr const char16_t *FolderIdIfNull = u"00/00";
// The trend data file of a log: its folder, then the log name made safe for a file name, ".Dat";
// "" when the folder id is refused or the name is empty. The one source of a trend file's path: the
// viewers, the deletion and the deletion journal all name files through it.
QString TrendFilePath(const QString &folderId, const QString &names);
// The trend data file a Log_Head row names (FolderID and Names read as the viewers read them, NULL
// included); "" when it names none.
QString TrendFilePath(const DbRecordSet &row);
// Creates the year and then the month folder of the folder id where missing; false when it cannot or
// the folder id is refused.
bool EnsureTrendFolder(const QString &folderId);
} // namespace LogNames
