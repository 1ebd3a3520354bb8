#pragma once
// The detail window's summary grid (properties, gas captions and points) and its data grid (one row
// per sample, the alarm moment in red and in the middle of the view).

#include <QColor>

class Grid;
class clsAlarm;

namespace DetailTable
{
inline constexpr int SummaryRows = 11;
inline constexpr int SummaryCols = 5;
inline const QColor CaptionRowColour{224, 224, 224};

void FillSummary(Grid &summary, const clsAlarm &record);
// The Log Browse page's alarm-trend table, scrolled so that the alarm moment stands in the middle.
void FillData(Grid &browse, const clsAlarm &record);
} // namespace DetailTable
