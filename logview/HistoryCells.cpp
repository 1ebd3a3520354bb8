/*
 * Turns one calibration-history or bump-test record into the cells of its table lines. Each date
 * has two or three lines, and each line has a label followed by one cell per requested gas slot.
 * TableLine is the entry point; each view passes its own date text and its own slot list.
 */
#include "logview/HistoryCells.h"

#include "core/LogKindRegistry.h"
#include "core/Messages.h"
#include "core/modGasCommon.h"
#include "logview/TrendGas.h"
#include "records/clsHistory.h"

namespace HistoryCells
{
QString LineLabel(int kind, Line line)
{
    const bool bump = kind == BumpTest;
    // Bump tests use their own labels for the first two lines, and only they have a judge line.
    switch (line) {
    case Before:
        return modMain::LoadMessage(bump ? 5682 : 5633);
    case After:
        return modMain::LoadMessage(bump ? 5681 : 5634);
    case Judge:
        return modMain::LoadMessage(5683);
    }
    return QString();
}

QList<Line> LinesOf(int kind)
{
    return kind == BumpTest ? QList<Line>{Before, After, Judge} : QList<Line>{Before, After};
}

QString ValueText(const TrendGas &gas, double value)
{
    return gas.held ? gas.WithUnit(gas.ValueText(value)) : modGasCommon::NoReadingText;
}

QString JudgeText(const TrendGas &gas, float judge)
{
    if (gas.held && judge == 2.0f)
        return QStringLiteral("PASS");
    if (gas.held && judge == 1.0f)
        return QStringLiteral("FAIL");
    return modGasCommon::NoReadingText;
}

QStringList Cells(const clsHistory &record, Line line, int row, const QList<int> &gasSlots)
{
    QStringList cells;
    const qint16 r = qint16(row);
    for (int slot : gasSlots) {
        const TrendGas gas = TrendGas::Of(record, slot);
        // The record keeps results of its first gases only; the other gasSlots have none.
        const qint16 g = qint16(slot < clsHistory::Gases ? slot : 0);
        const auto stored = [&](double value) {
            return slot < clsHistory::Gases ? value : double(modGasCommon::NoValue);
        };
        switch (line) {
        case Before:
            cells << ValueText(gas, stored(record.Before(g, r)));
            break;
        case After:
            cells << ValueText(gas, stored(record.After(g, r)));
            break;
        case Judge:
            cells << JudgeText(gas, stored(record.Judge(g, r)));
            break;
        }
    }
    return cells;
}
QStringList TableLine(const clsHistory &record, int kind, int n, int row, const QString &date,
                      const QList<int> &gasSlots)
{
    // An n past the kind's lines falls back to the before line.
    const Line line = LinesOf(kind).value(n, Before);
    const bool first = n == 0;
    return QStringList{first ? QString::number(row + 1) : QString(), first ? date : QString(),
                       LineLabel(kind, line)} +
           Cells(record, line, row, gasSlots);
}
} // namespace HistoryCells
