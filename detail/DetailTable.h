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
inline constexpr int DataCols = 6;
// Data row of sample 360, the alarm moment; marked when the trend holds it.
inline constexpr int AlarmRow = 361;
inline const QColor AlarmRowColour{255, 0, 0};
inline const QColor CaptionRowColour{224, 224, 224};

void FillSummary(Grid &summary, const clsAlarm &record);
void FillData(Grid &browse, const clsAlarm &record);
// The top row that brings the alarm row to the middle of a view whose last row is bottomRow (with the
// table scrolled to its start): 361 - bottomRow / 2 + 1, halves to even.
int CentredTopRow(int bottomRow);
} // namespace DetailTable
