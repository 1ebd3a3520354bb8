#include "detail/DetailTable.h"

#include "core/DateValue.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "detail/DetailGas.h"
#include "grid/Grid.h"
#include "grid/GridRows.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"

#include <array>
#include <cmath>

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
        DetailFields::DateText(record.GasBaseInfo(Dates), false),
        record.GasBaseInfo(SerialNo).toString(),
        record.GasBaseInfo(StationID).toString(),
        record.GasBaseInfo(UserID).toString(),
        QString::number(record.DataCount()),
        DetailFields::NumberText(record.GasBaseInfo(Interval)),
    };
    const int labels[] = {5604, 5606, 5616, 5608, 5609, 5610, 5611, 5612};
    for (int row = 0; row < 8; ++row)
        SetGridRowTexts(summary, row, 0, true, {modMain::LoadMessage(labels[row]), properties[row]});

    QStringList captions{modMain::LoadMessage(5750)};
    QStringList warnings{modMain::LoadMessage(5642)};
    QStringList alarms{modMain::LoadMessage(5643)};
    for (int g = 0; g < GasSlots; ++g) {
        DetailGas gas = DetailGas::Of(record, g);
        // The record keeps the enable flag of its first gas only.
        if (g > 0)
            gas.enable = false;
        captions << gas.caption;
        warnings << gas.PointText(gas.warning);
        alarms << gas.PointText(gas.alarm);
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
    browse.setRedraw(false);
    browse.Clear();
    browse.setCols(DataCols);
    const int count = qMax(0, record.DataCount());
    browse.setRows(count + 1);
    browse.setColHidden(4, true);
    browse.setColHidden(5, true);

    std::array<DetailGas, GasSlots> gases;
    QStringList headings{modMain::LoadMessage(5620), modMain::LoadMessage(5621)};
    for (int g = 0; g < GasSlots; ++g) {
        gases[std::size_t(g)] = DetailGas::Of(record, g);
        headings << gases[std::size_t(g)].caption;
    }
    SetGridRowTexts(browse, 0, 0, false, headings);

    for (int i = 0; i < count; ++i) {
        QStringList row{QString::number(i + 1), record.DateTimes(i).toGeneralDate()};
        for (int g = 0; g < GasSlots; ++g) {
            const DetailGas &gas = gases[std::size_t(g)];
            const float v = gas.held ? record.value(qint16(g), i) : modGasCommon::NoValue;
            const QString text = gas.ReadingText(v);
            row << text + gas.UnitAfter(text, v);
        }
        SetGridRowTexts(browse, i + 1, 0, false, row);
    }
    if (browse.Rows() > AlarmRow)
        browse.setCell(Grid::CellBackColorSetting, AlarmRow, 1, AlarmRow, DataCols - 1, AlarmRowColour);

    browse.setColAlignment(-1, CentreCentre);
    browse.setColAlignment(1, LeftCentre);
    browse.setCell(Grid::CellAlignmentSetting, 0, 0, 0, DataCols - 1, CentreCentre);
    browse.setRedraw(true);

    browse.setTopRow(1);
    browse.setTopRow(CentredTopRow(browse.BottomRow()));
    browse.Refresh();
}

int CentredTopRow(int bottomRow)
{
    return int(std::nearbyint(AlarmRow - bottomRow / 2.0 + 1));
}

} // namespace DetailTable
