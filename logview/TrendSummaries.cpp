/*
 * Fills a TextTable with the summary of an interval trend, a bar hole or an alarm trend. Begin
 * clears and sizes a five-column grid, with columns 3 and 4 hidden. WriteHeadRows then writes the
 * label and value pairs of rows 0 to 7, and WriteGasRows writes row 8 (the gas captions) and one
 * row per TrendGasRows entry. Format comes last because it colours, aligns and merges by the
 * grid's final row and column counts.
 */
#include "logview/TrendSummaries.h"

#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "grid/TableData.h"
#include "logview/BrowseTexts.h"
#include "logview/TrendGas.h"
#include "records/LogFields.h"
#include "records/VariantValues.h"
#include "records/clsAlarm.h"
#include "records/clsInterval.h"

namespace
{
constexpr int GasColumns = TrendGasColumns;
using modGasCommon::NoReadingText;

using modMain::LoadMessage;

QString Base(const clsLogRecord &record, int field)
{
    return record.GasBaseInfo(field).toString();
}

// Rows 0 to 7 but the ones a kind makes differently; each filled across the gas columns.
void WriteHeadRows(TextTable &grid, const clsLogRecord &record, const QString &dateRow, const QString &dates,
                   const QStringList &countRow)
{
    // Each head row is a caption cell and a value cell, filled across the rest of the row.
    grid.setRow(0, 0, true, {LoadMessage(5604), LoadMessage(5605)});
    grid.setRow(1, 0, true, {LoadMessage(5606), Base(record, BaseInfoField::Names)});
    grid.setRow(2, 0, true, {dateRow, dates});
    grid.setRow(3, 0, true, {LoadMessage(5608), Base(record, BaseInfoField::SerialNo)});
    grid.setRow(4, 0, true, {LoadMessage(5609), Base(record, BaseInfoField::StationID)});
    grid.setRow(5, 0, true, {LoadMessage(5610), Base(record, BaseInfoField::UserID)});
    grid.setRow(6, 0, true, countRow);
    grid.setRow(7, 0, true, {LoadMessage(5612), Base(record, BaseInfoField::Interval)});
}

void Begin(TextTable &grid, int rows)
{
    grid.Clear();
    // Column 0 holds the row captions and columns 1 to 4 hold gas slots 0 to 3, which matches the
    // five texts per row that Build returns.
    grid.setCols(5);
    grid.setRows(rows);
    grid.setMergeCells(2);
    grid.setColHidden(3, true);
    grid.setColHidden(4, true);
}

// Grey gas row, centred heading and values, left-aligned identity rows; rows 0 to 7 merge across.
void Format(TextTable &grid)
{
    const int lastRow = grid.Rows() - 1;
    const int lastCol = grid.Cols() - 1;
    // Only row 8, the gas caption row, is grey, from the first gas column onward.
    grid.setBlockBackColor(8, 1, 8, lastCol, QColor(224, 224, 224));
    grid.setBlockAlignment(0, 0, 0, lastCol, 4);
    grid.setBlockAlignment(1, 0, 7, lastCol, 1);
    grid.setBlockAlignment(8, 1, lastRow, lastCol, 4);
    // Only rows 0 to 7 merge, so an identity value spans the gas columns while the gas rows keep
    // one cell per slot.
    for (int r = 0; r <= lastRow; ++r)
        grid.setMergeRow(r, r <= 7);
}

// Row 8 the gas captions, then the rows' cells of gas slots 0 to 3, not filled.
void WriteGasRows(TextTable &grid, const clsLogRecord &record, const QList<TrendGasRows::Row> &rows)
{
    // With four slots each row of texts is a caption plus four cells.
    const QList<QStringList> texts = TrendGasRows::Build(record, rows, GasColumns);
    for (int r = 0; r < texts.size(); ++r)
        grid.setRow(8 + r, 0, false, texts.at(r));
}
} // namespace

namespace TrendSummaries
{
void TrendSummary(TextTable &grid, const clsInterval &record, int kind)
{
    // 16 rows: 8 head rows, the caption row at 8, and the 7 IntervalRows entries in rows 9 to 15.
    Begin(grid, 16);
    const QVariant last = record.GasBaseInfo(BaseInfoField::Last);
    const QString lastText = BrowseTexts::GeneralDate(last);
    // Without a stored last date the dates text ends at separator 5676 with nothing after it.
    const bool noLast = VariantValues::Date(last).value_or(NoDate) == NoDate;
    const QString dates = BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)) +
                          LoadMessage(5676) + (noLast ? QString() : lastText);
    const QStringList count =
        kind == BarHole
            ? QStringList{NoReadingText, NoReadingText}
            : QStringList{LoadMessage(5611), QString::number(record.DataCount() + record.EventCount())};
    WriteHeadRows(grid, record, LoadMessage(5607), dates, count);
    WriteGasRows(grid, record, TrendGasRows::IntervalRows);
    Format(grid);
    // Rows 11 and 13 are the MaximumTime and MinimumTime rows, which are left-aligned after Format
    // centred them.
    grid.setBlockAlignment(11, 0, 11, grid.Cols() - 1, 1);
    grid.setBlockAlignment(13, 0, 13, grid.Cols() - 1, 1);
}

void AlarmSummary(TextTable &grid, const clsAlarm &record)
{
    // 11 rows: 8 head rows, the caption row, and the Warning and Alarm rows at 9 and 10.
    Begin(grid, 11);
    WriteHeadRows(grid, record, LoadMessage(5616),
                  BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)),
                  {LoadMessage(5611), QString::number(record.DataCount())});
    WriteGasRows(grid, record, TrendGasRows::AlarmRows);
    Format(grid);
}
} // namespace TrendSummaries
