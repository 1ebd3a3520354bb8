#include "detail/DetailTable.h"

#include "logview/TrendGas.h"
#include "browse/AlarmRowView.h"
#include "logview/TrendTables.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "detail/DetailGas.h"
#include "grid/Grid.h"
#include "grid/GridRows.h"
#include "records/clsAlarm.h"

namespace
{
constexpr int GasSlots = 4;
constexpr int LeftCentre = 1;
constexpr int CentreCentre = 4;
} // namespace

using namespace DetailFields;

namespace DetailTable
{

void FillSummary(Grid &summary, const clsAlarm &record)
{
    summary.setRedraw(false);
    summary.Clear();
    summary.setCols(SummaryCols);
    summary.setRows(SummaryRows);
    summary.setMergeCells(1);
    summary.setColHidden(3, true);
    summary.setColHidden(4, true);

    const QStringList properties{
        modMain::LoadMessage(5605),
        record.GasBaseInfo(Names).toString(),
        DateText(record.GasBaseInfo(Dates), false),
        record.GasBaseInfo(SerialNo).toString(),
        record.GasBaseInfo(StationID).toString(),
        record.GasBaseInfo(UserID).toString(),
        QString::number(record.DataCount()),
        NumberText(record.GasBaseInfo(Interval)),
    };
    const int labels[] = {5604, 5606, 5616, 5608, 5609, 5610, 5611, 5612};
    for (int row = 0; row < 8; ++row)
        SetGridRowTexts(summary, row, 0, true, {modMain::LoadMessage(labels[row]), properties[row]});

    QStringList captions{modMain::LoadMessage(5750)};
    QStringList warnings{modMain::LoadMessage(5642)};
    QStringList alarms{modMain::LoadMessage(5643)};
    for (int g = 0; g < GasSlots; ++g) {
        TrendGas gas = TrendGas::Of(record, g);
        // The record keeps the enable flag of its first gas only.
        if (g > 0)
            gas.enable = false;
        captions << modGasCommon::GasCaption(&record, g);
        warnings << PointText(gas, gas.warning);
        alarms << PointText(gas, gas.alarm);
    }
    SetGridRowTexts(summary, 8, 0, false, captions);
    SetGridRowTexts(summary, 9, 0, false, warnings);
    SetGridRowTexts(summary, 10, 0, false, alarms);

    summary.setCell(Grid::CellBackColorSetting, 8, 1, 8, SummaryCols - 1, CaptionRowColour);
    summary.setCell(Grid::CellAlignmentSetting, 0, 0, 0, SummaryCols - 1, CentreCentre);
    summary.setCell(Grid::CellAlignmentSetting, 1, 0, 7, SummaryCols - 1, LeftCentre);
    summary.setCell(Grid::CellAlignmentSetting, 8, 1, 10, SummaryCols - 1, CentreCentre);
    for (int row = 0; row < SummaryRows; ++row)
        summary.setMergeRow(row, row <= 7);
    summary.setRedraw(true);
}

void FillData(Grid &browse, const clsAlarm &record)
{
    // The same table as the Log Browse page's alarm trend.
    browse.ShowTable(TrendTables::AlarmTable(record));
    CentreAlarmRow(browse);
    browse.Refresh();
}

} // namespace DetailTable
