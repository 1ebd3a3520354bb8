#pragma once
// The data grid of the trend kinds: the interval trend's samples interleaved with its events, and the
// alarm trend's samples around its alarm moment.

class Grid;
class clsAlarm;
class clsInterval;

namespace TrendTables
{
// Interval trend: one row per sample and per listed event; range changes of the first gas are not
// listed (unless in debug mode) but set the unit of its later readings; the table ends at an event
// that stopped the logging, and the summary's date range and count follow it.
void ShowIntervalTable(Grid &browse, Grid &summary, clsInterval &record);
// Alarm trend: one row per sample; the alarm moment (row 361 of a full trend) is red.
void ShowAlarmTable(Grid &grid, const clsAlarm &record);
// The row at the middle of the view that brings the alarm moment into it: 362 minus half the last
// visible row, halves to even.
int AlarmTopRow(int bottomRow);
// Scrolls the alarm trend's table so that its alarm moment stands in the middle of the view.
void CentreAlarmRow(Grid &grid);
} // namespace TrendTables
