/*
 * Fills the detail window's two grids from the alarm record. The summary grid gets a new TextTable
 * filled by TrendSummaries::AlarmSummary. The data grid gets TrendTables::AlarmTable, whose shared
 * data is also returned to the caller.
 */
#include "detail/DetailTable.h"

#include "browse/AlarmRowView.h"
#include "grid/Grid.h"
#include "grid/TableData.h"
#include "logview/TrendSummaries.h"
#include "logview/TrendTables.h"
#include "records/clsAlarm.h"

namespace DetailTable
{

void FillSummary(Grid &summary, const clsAlarm &record)
{
    auto table = std::make_shared<TextTable>();
    TrendSummaries::AlarmSummary(*table, record);
    summary.ShowTable(table);
}

std::shared_ptr<const TableData> FillData(Grid &browse, const clsAlarm &record)
{
    std::shared_ptr<const TableData> table = TrendTables::AlarmTable(record);
    browse.ShowTable(table);
    // Centring follows ShowTable so that it acts on the rows just shown; Refresh comes after both.
    CentreAlarmRow(browse);
    browse.Refresh();
    return table;
}

} // namespace DetailTable
