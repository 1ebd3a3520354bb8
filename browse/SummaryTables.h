#pragma once
// The summary grid of the Log Browse page for the log and snap-shot kinds.

class Grid;
class clsLogRecord;
class clsSnapShot;

namespace SummaryTables
{
// Calibration history, bump test, alarm, trouble and power events: identity and last download.
void ShowLogSummary(Grid &grid, const clsLogRecord &record);
// Snap shot: name, date and identity.
void ShowSnapShotSummary(Grid &grid, const clsSnapShot &record);
// A kind without a summary: one empty cell, hidden.
void HideSummary(Grid &grid);
} // namespace SummaryTables
