#include "logview/TrendSummaries.h"

#include "core/GasCaption.h"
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

#include <array>
#include <functional>

namespace
{
constexpr int GasColumns = TrendGasColumns;
using modGasCommon::NoReadingText;
const QString Stars = QStringLiteral("*****");

using modMain::LoadMessage;

using Gases = TrendGases;

QString Base(const clsLogRecord &record, int field)
{
    return record.GasBaseInfo(field).toString();
}

// Rows 0 to 7 but the ones a kind makes differently; each filled across the gas columns.
void WriteHeadRows(TextTable &grid, const clsLogRecord &record, const QString &dateRow, const QString &dates,
                   const QStringList &countRow)
{
    grid.setRow(0, 0, true, {LoadMessage(5604), LoadMessage(5605)});
    grid.setRow(1, 0, true, {LoadMessage(5606), Base(record, BaseInfoField::Names)});
    grid.setRow(2, 0, true, {dateRow, dates});
    grid.setRow(3, 0, true, {LoadMessage(5608), Base(record, BaseInfoField::SerialNo)});
    grid.setRow(4, 0, true, {LoadMessage(5609), Base(record, BaseInfoField::StationID)});
    grid.setRow(5, 0, true, {LoadMessage(5610), Base(record, BaseInfoField::UserID)});
    grid.setRow(6, 0, true, countRow);
    grid.setRow(7, 0, true, {LoadMessage(5612), Base(record, BaseInfoField::Interval)});
}

// A caption and one text per gas column, not filled.
void WriteGasRow(TextTable &grid, int row, int caption, const Gases &gases, const std::function<QString(const TrendGas &)> &text)
{
    QStringList texts{LoadMessage(caption)};
    for (const TrendGas &g : gases)
        texts << text(g);
    grid.setRow(row, 0, false, texts);
}

void Begin(TextTable &grid, int rows)
{
    grid.Clear();
    grid.setCols(5);
    grid.setRows(rows);
    grid.setMergeCells(2);
    grid.setColHidden(3, true);
    grid.setColHidden(4, true);
}

// Numeric texts of the value rows get the unit of their gas column.
void AppendUnits(TextTable &grid, int firstRow, const Gases &gases)
{
    for (int r = firstRow; r < grid.Rows(); ++r)
        for (int c = 1; c <= GasColumns; ++c)
            grid.setTextMatrix(r, c, BrowseTexts::WithUnit(grid.TextMatrix(r, c), gases[size_t(c - 1)].unit));
}

// Grey gas row, centred heading and values, left-aligned identity rows; rows 0 to 7 merge across.
void Format(TextTable &grid)
{
    const int lastRow = grid.Rows() - 1;
    const int lastCol = grid.Cols() - 1;
    grid.setBlockBackColor(8, 1, 8, lastCol, QColor(224, 224, 224));
    grid.setBlockAlignment(0, 0, 0, lastCol, 4);
    grid.setBlockAlignment(1, 0, 7, lastCol, 1);
    grid.setBlockAlignment(8, 1, lastRow, lastCol, 4);
    for (int r = 0; r <= lastRow; ++r)
        grid.setMergeRow(r, r <= 7);
}

QString AlarmPoint(const TrendGas &g, float point)
{
    return g.Enabled() ? g.ValueText(point) : NoReadingText;
}

void WriteAlarmPoints(TextTable &grid, int firstRow, const Gases &gases)
{
    WriteGasRow(grid, firstRow, 5642, gases, [](const TrendGas &g) { return AlarmPoint(g, g.warning); });
    WriteGasRow(grid, firstRow + 1, 5643, gases, [](const TrendGas &g) { return AlarmPoint(g, g.alarm); });
}

void WriteGasCaptions(TextTable &grid, const clsLogRecord &record)
{
    QStringList captions{LoadMessage(5750)};
    for (int g = 0; g < GasColumns; ++g)
        captions << modGasCommon::GasCaption(&record, g);
    grid.setRow(8, 0, false, captions);
}
} // namespace

namespace TrendSummaries
{
void TrendSummary(TextTable &grid, const clsInterval &record, int kind)
{
    Begin(grid, 16);
    const Gases gases = TrendGasesOf(record);
    const QVariant last = record.GasBaseInfo(BaseInfoField::Last);
    const QString lastText = BrowseTexts::GeneralDate(last);
    const bool noLast = VariantValues::Date(last).value_or(NoDate) == NoDate;
    const QString dates = BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)) +
                          LoadMessage(5676) + (noLast ? QString() : lastText);
    const QStringList count =
        kind == BarHole
            ? QStringList{NoReadingText, NoReadingText}
            : QStringList{LoadMessage(5611), QString::number(record.DataCount() + record.EventCount())};
    WriteHeadRows(grid, record, LoadMessage(5607), dates, count);
    WriteGasCaptions(grid, record);

    const auto stat = [](const TrendGas &g, const std::function<QString(const TrendGas &)> &text) {
        return g.HasStatistics() ? text(g) : NoReadingText;
    };
    WriteGasRow(grid, 9, 5613, gases, [&](const TrendGas &g) {
        return stat(g, [](const TrendGas &s) { return s.ReadingText(s.avr); });
    });
    // The first column takes the first gas's own maximum; a log without its statistics shows dashes.
    WriteGasRow(grid, 10, 5614, gases, [&](const TrendGas &g) {
        return stat(g, [](const TrendGas &s) { return s.ReadingText(s.max); });
    });
    WriteGasRow(grid, 11, 5663, gases, [&](const TrendGas &g) {
        return stat(g, [](const TrendGas &s) { return modMain::FormatValueTime(s.max, s.maxDate); });
    });
    // Minimum of the two gases a log keeps statistics for, the first gas included.
    const auto minimum = [&](int row, int caption, const std::function<QString(const TrendGas &)> &text) {
        WriteGasRow(grid, row, caption, gases, [&](const TrendGas &g) { return stat(g, text); });
        grid.setTextMatrix(row, 3, Stars);
        grid.setTextMatrix(row, 4, Stars);
    };
    minimum(12, 5615, [](const TrendGas &s) { return s.ValueText(s.min); });
    minimum(13, 5664, [](const TrendGas &s) { return modMain::FormatValueTime2(s.min, s.minDate); });
    WriteAlarmPoints(grid, 14, gases);

    AppendUnits(grid, 9, gases);
    Format(grid);
    grid.setBlockAlignment(11, 0, 11, grid.Cols() - 1, 1);
    grid.setBlockAlignment(13, 0, 13, grid.Cols() - 1, 1);
}

void AlarmSummary(TextTable &grid, const clsAlarm &record)
{
    Begin(grid, 11);
    const Gases gases = TrendGasesOf(record);
    WriteHeadRows(grid, record, LoadMessage(5616),
                  BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)),
                  {LoadMessage(5611), QString::number(record.DataCount())});
    WriteGasCaptions(grid, record);
    WriteAlarmPoints(grid, 9, gases);
    AppendUnits(grid, 9, gases);
    Format(grid);
}
} // namespace TrendSummaries
