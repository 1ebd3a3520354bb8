/*
 * Lays out calibration-history, bump-test and snap-shot records as Log Browse grids, and supplies
 * the snap-shot reading and state texts that the export reuses. A history grid has a heading row,
 * then one group of two or three lines per stored date. Each line has number, date and label,
 * followed by five gas columns. Formatting runs after all rows are written, because it reads the
 * cell texts back to choose their alignment.
 */
#include "logview/HistoryTables.h"

#include "logview/BrowseTexts.h"
#include "logview/HistoryCells.h"
#include "logview/TrendGas.h"
#include "core/LogKindRegistry.h"
#include "core/GasCaption.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "core/modGasCommon.h"
#include "core/GasStates.h"
#include "grid/TableData.h"
#include "records/LogFields.h"
#include "records/clsHistory.h"
#include "records/clsSnapShot.h"

namespace
{
constexpr int HistorySlots = 5; // gas columns of a calibration or bump-test table
using modGasCommon::NoReadingText;

// One row of a date group: number and date on its first row only, the label, then gasSlots 0 to 4.
QStringList GroupRow(const QString &number, const QString &date, const QString &label,
                      const std::function<QString(int)> &slotText)
{
    QStringList row{number, date, label};
    for (int g = 0; g < HistorySlots; ++g)
        row << slotText(g);
    return row;
}

QList<int> AllHistorySlots()
{
    QList<int> gasSlots;
    for (int g = 0; g < HistorySlots; ++g)
        gasSlots << g;
    return gasSlots;
}

// Date group i starts after the heading at row lines*i+1. In a bump test (3 lines), date 2 fills
// rows 7 to 9.
void WriteDateGroup(TextTable &grid, const clsHistory &record, int kind, int i)
{
    const int lines = int(HistoryCells::LinesOf(kind).size());
    const QString date = record.Dates(qint16(i)).toGeneralDate();
    for (int n = 0; n < lines; ++n)
        grid.setRow(lines * i + 1 + n, 0, false,
                    HistoryCells::TableLine(record, kind, n, i, date, AllHistorySlots()));
}

void FormatHistoryCells(TextTable &grid, int k)
{
    for (int r = 1; r < grid.Rows(); ++r) {
        // Every line of a date group except its last is shaded from column 1 on. With k 2, rows 1,
        // 3 and 5 are shaded; with k 3, rows 1, 2, 4 and 5.
        const QColor shade = r % k != 0 ? QColor(240, 240, 240) : QColor();
        grid.setBlockBackColor(r, 1, r, grid.Cols() - 1, shade);
    }
    grid.setColAlignment(-1, 4);
    grid.setColAlignment(1, 1);
    grid.setColAlignment(2, 1);
    grid.setBlockAlignment(0, 0, 0, grid.Cols() - 1, 4);
    // A value (a number and its unit) and "-----" are centred, a judgement or state text left-aligned.
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 3; c < grid.Cols(); ++c) {
            const QString text = grid.TextMatrix(r, c);
            // Only the first word is tested, so "48.5 %LEL" stays centred while "PASS" gets
            // alignment 1.
            if (text != NoReadingText && !BrowseTexts::ReadsAsNumber(text.section(u' ', 0, 0)))
                grid.setCellAlignmentAt(r, c, 1);
        }
    }
}
} // namespace

namespace HistoryTables
{
QString SnapShotReading(const clsSnapShot &record)
{
    const double reading = record.GasValue(0).toDouble();
    // The no-value and FE-value markers both read as no reading, and the no-data marker reads as
    // asterisks.
    if (reading == modGasCommon::NoValue || reading == modGasCommon::FEValue)
        return NoReadingText;
    if (reading == modGasCommon::NoDataValue)
        return QStringLiteral("*****");
    // The unit of the range the reading was taken in (23 the first, 25 the second).
    const int unitField = record.GasRange(0, 0).toInt() == 0 ? 23 : 25;
    return modMain::MapInstrumentGlyphs(
        BrowseTexts::WithUnit(Numbers::storedNumber(reading, QString()), record.GasListInfo(0, unitField).toString()));
}

QString SnapShotState(const clsSnapShot &record)
{
    const qint16 state = modGasCommon::AlarmBitsToCode(qint16(record.GasEvent(0, 0).toInt()));
    return modGasCommon::FormatGasValue(state, TrendGas::Of(record, 0).places);
}

void HistoryTable(TextTable &grid, const clsHistory &record, int kind)
{
    const int k = kind == BumpTest ? 3 : 2;
    // The stored count is clamped to 0..DateRows, so a negative or oversized count cannot index
    // past the record's date rows.
    const int dates = qBound(0, int(record.DataCount()), clsHistory::DateRows);
    grid.Clear();
    grid.setCols(3 + HistorySlots);
    grid.setRows(1 + k * dates);
    grid.setRow(0, 0, false, GroupRow(modMain::LoadMessage(5620), modMain::LoadMessage(5621), QString(),
                                           [&](int g) { return modGasCommon::GasCaption(&record, g); }));
    for (int i = 0; i < dates; ++i)
        WriteDateGroup(grid, record, kind, i);
    FormatHistoryCells(grid, k);
    // Gas columns start at column 3, so columns 5 and 6 hold slots 2 and 3, which the calibration
    // export also leaves out.
    if (kind == CalibrationHistory) {
        grid.setColHidden(5, true);
        grid.setColHidden(6, true);
    }
}

void SnapShotTable(TextTable &grid, const clsSnapShot &record)
{
    grid.Clear();
    grid.setCols(3);
    grid.setRows(3);
    grid.setRow(0, 0, false, {modMain::LoadMessage(5620), modMain::LoadMessage(5621),
                                   record.GasListInfo(0, GasInfoField::Name).toString().trimmed()});
    grid.setRow(1, 0, false, {QStringLiteral("1"), BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)),
                                   SnapShotReading(record)});
    grid.setRow(2, 0, false, {QString(), QString(), SnapShotState(record)});
    const qint16 state = modGasCommon::AlarmBitsToCode(qint16(record.GasEvent(0, 0).toInt()));
    const QColor colour =
        record.GasValue(0).toDouble() == modGasCommon::NoValue ? QColor() : GetStatusColor(state, QColor());
    grid.setBlockBackColor(2, 2, 2, 2, colour);
    grid.setColAlignment(-1, 4);
    grid.setColAlignment(1, 1);
    grid.setBlockAlignment(0, 0, 0, grid.Cols() - 1, 4);
}
} // namespace HistoryTables
