#pragma once
// The summary table of the Log Browse page for the log and snap-shot kinds.

class TextTable;
class clsLogRecord;
class clsSnapShot;

namespace SummaryTables
{
// Calibration history, bump test, alarm, trouble and power events: identity and last download.
void LogSummary(TextTable &table, const clsLogRecord &record);
// Snap shot: name, date and identity.
void SnapShotSummary(TextTable &table, const clsSnapShot &record);
} // namespace SummaryTables
