/*
 * Scrolls to row 1 first so BottomRow measures the view from the top, then centres.
 */
#include "browse/AlarmRowView.h"

#include "grid/Grid.h"
#include "logview/TrendTables.h"

void CentreAlarmRow(Grid &grid)
{
    grid.setTopRow(1);
    grid.setTopRow(TrendTables::AlarmTopRow(grid.BottomRow()));
}
