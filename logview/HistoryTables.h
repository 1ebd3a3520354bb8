#pragma once
// The data table of calibration histories, bump tests and snap shots, built from the loaded record.

#include <QString>

class TextTable;
class clsHistory;
class clsSnapShot;

namespace HistoryTables
{
// kind 3: two rows per date (before, after); kind 10: three (test result, concentration, judge).
void HistoryTable(TextTable &table, const clsHistory &record, int kind);
// One reading with its date and, below it, the instrument state on its state colour.
void SnapShotTable(TextTable &table, const clsSnapShot &record);
// The snap shot's reading with the unit of its range, and the instrument state, as the table and the
// export show them.
QString SnapShotReading(const clsSnapShot &record);
QString SnapShotState(const clsSnapShot &record);
} // namespace HistoryTables
