#pragma once
// The data grid of calibration histories, bump tests and snap shots, built from the loaded record.

class Grid;
class clsHistory;
class clsSnapShot;

namespace HistoryTables
{
// kind 3: two rows per date (before, after); kind 10: three (test result, concentration, judge).
void ShowHistoryTable(Grid &grid, const clsHistory &record, int kind);
// One reading with its date and, below it, the instrument state on its state colour.
void ShowSnapShotTable(Grid &grid, const clsSnapShot &record);
} // namespace HistoryTables
