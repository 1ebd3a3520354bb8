#pragma once
// The detail window's two grids shown from the Log Browse page's builders: the alarm-trend summary
// and the alarm-trend table, the alarm moment in red and in the middle of the view.

#include <memory>

class Grid;
class TableData;
class clsAlarm;

namespace DetailTable
{
void FillSummary(Grid &summary, const clsAlarm &record);
// Shows the table and hands back its data (what the window prints).
std::shared_ptr<const TableData> FillData(Grid &browse, const clsAlarm &record);
} // namespace DetailTable
