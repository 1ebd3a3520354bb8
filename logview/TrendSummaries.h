#pragma once
// The summary table of the trend kinds: name, dates, identity, counts and the statistics and alarm
// points of the gas columns (gas slots 0 to 3; columns 3 and 4 hidden).

class TextTable;
class clsAlarm;
class clsInterval;

namespace TrendSummaries
{
// Interval trend (kind 1) or bar hole (kind 9): 16 rows, the gas rows those of TrendGasRows.
void TrendSummary(TextTable &table, const clsInterval &record, int kind);
// Alarm trend: 11 rows, the alarm points of each gas column (TrendGasRows).
void AlarmSummary(TextTable &table, const clsAlarm &record);
} // namespace TrendSummaries
