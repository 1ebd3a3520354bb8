#include "logview/HistoryTables.h"

#include "logview/BrowseTexts.h"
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
constexpr int HeldSlots = 2;
using modGasCommon::NoReadingText;

QString ValueText(const clsHistory &record, int gas, float value)
{
    return gas < HeldSlots ? modGasCommon::FormatGasValue(value, TrendGas::Of(record, gas).places)
                           : NoReadingText;
}

QString JudgeText(const clsHistory &record, int gas, int row)
{
    if (gas >= HeldSlots)
        return NoReadingText;
    const float judge = record.Judge(qint16(gas), qint16(row));
    return judge == 2 ? QStringLiteral("PASS") : judge == 1 ? QStringLiteral("FAIL") : NoReadingText;
}

// One row of a date group: number and date on its first row only, the label, then slots 0 to 4.
QStringList GroupRow(const QString &number, const QString &date, const QString &label,
                      const std::function<QString(int)> &slotText)
{
    QStringList row{number, date, label};
    for (int g = 0; g < HistorySlots; ++g)
        row << slotText(g);
    return row;
}

void WriteDateGroup(TextTable &grid, const clsHistory &record, int kind, int i)
{
    const int k = kind == BumpTest ? 3 : 2;
    const int first = k * i + 1;
    const QString date = record.Dates(qint16(i)).toGeneralDate();
    const int before = kind == BumpTest ? 5682 : 5633;
    const int after = kind == BumpTest ? 5681 : 5634;
    grid.setRow(first, 0, false, GroupRow(QString::number(i + 1), date, modMain::LoadMessage(before), [&](int g) {
                   return ValueText(record, g, g < HeldSlots ? record.Before(qint16(g), qint16(i)) : 0);
               }));
    grid.setRow(first + 1, 0, false, GroupRow(QString(), QString(), modMain::LoadMessage(after), [&](int g) {
                   return ValueText(record, g, g < HeldSlots ? record.After(qint16(g), qint16(i)) : 0);
               }));
    if (kind == BumpTest)
        grid.setRow(first + 2, 0, false, GroupRow(QString(), QString(), modMain::LoadMessage(5683), [&](int g) {
                       return JudgeText(record, g, i);
                   }));
}

void FormatHistoryCells(TextTable &grid, const clsHistory &record, int k)
{
    for (int r = 1; r < grid.Rows(); ++r) {
        const QColor shade = r % k != 0 ? QColor(240, 240, 240) : QColor();
        grid.setBlockBackColor(r, 1, r, grid.Cols() - 1, shade);
    }
    grid.setColAlignment(-1, 4);
    grid.setColAlignment(1, 1);
    grid.setColAlignment(2, 1);
    grid.setBlockAlignment(0, 0, 0, grid.Cols() - 1, 4);
    QStringList units;
    for (int g = 0; g < HistorySlots; ++g)
        units << TrendGas::Of(record, g).unit;
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int c = 3; c < grid.Cols(); ++c) {
            const QString text = grid.TextMatrix(r, c);
            if (!BrowseTexts::ReadsAsNumber(text) && text.trimmed() != NoReadingText)
                grid.setCellAlignmentAt(r, c, 1);
            else
                grid.setTextMatrix(r, c, BrowseTexts::WithUnit(text, units[c - 3]));
        }
    }
}
} // namespace

namespace HistoryTables
{
void HistoryTable(TextTable &grid, const clsHistory &record, int kind)
{
    const int k = kind == BumpTest ? 3 : 2;
    const int dates = qBound(0, int(record.DataCount()), clsHistory::DateRows);
    grid.Clear();
    grid.setCols(3 + HistorySlots);
    grid.setRows(1 + k * dates);
    grid.setRow(0, 0, false, GroupRow(modMain::LoadMessage(5620), modMain::LoadMessage(5621), QString(),
                                           [&](int g) { return modGasCommon::GasCaption(&record, g); }));
    for (int i = 0; i < dates; ++i)
        WriteDateGroup(grid, record, kind, i);
    FormatHistoryCells(grid, record, k);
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
    const float reading = record.GasValue(0).toFloat();
    QString readingText;
    if (reading == modGasCommon::NoValue || reading == modGasCommon::FEValue)
        readingText = NoReadingText;
    else if (reading == modGasCommon::NoDataValue)
        readingText = QStringLiteral("*****");
    else
        readingText = BrowseTexts::WithUnit(Numbers::generalNumber(reading),
                                            record.GasListInfo(0, record.GasRange(0, 0).toInt() == 0 ? 23 : 25).toString());
    const qint16 state = modGasCommon::AlarmBitsToCode(qint16(record.GasEvent(0, 0).toInt()));
    const QString stateText = modGasCommon::FormatGasValue(state, TrendGas::Of(record, 0).places);

    grid.setRow(0, 0, false, {modMain::LoadMessage(5620), modMain::LoadMessage(5621),
                                   record.GasListInfo(0, GasInfoField::Name).toString().trimmed()});
    grid.setRow(1, 0, false, {QStringLiteral("1"), BrowseTexts::GeneralDate(record.GasBaseInfo(BaseInfoField::Dates)),
                                   modMain::MapInstrumentGlyphs(readingText)});
    grid.setRow(2, 0, false, {QString(), QString(), stateText});
    grid.setTextMatrix(1, 2, BrowseTexts::WithUnit(grid.TextMatrix(1, 2), TrendGas::Of(record, 0).unit));
    const QColor colour = reading == modGasCommon::NoValue ? QColor() : GetStatusColor(state, QColor());
    grid.setBlockBackColor(2, 2, 2, 2, colour);
    grid.setColAlignment(-1, 4);
    grid.setColAlignment(1, 1);
    grid.setBlockAlignment(0, 0, 0, grid.Cols() - 1, 4);
}
} // namespace HistoryTables
