#pragma once
// The cells of calibration-history and bump-test results as every view shows them - the Log Browse
// table, the export, the printed report and the Data page preview - one rule per cell: a gas slot the
// log does not hold reads "-----"; a held slot shows the stored value with the gas's decimal places and
// unit (a negative reading or one above the full scale as its number), "-----" where none is stored;
// a judgement reads "PASS" (2) or "FAIL" (1), "-----" for anything else.

#include <QList>
#include <QString>
#include <QStringList>

class clsHistory;
struct TrendGas;

namespace HistoryCells
{
// The lines of one date: before and after (calibration history), or test result, concentration and
// judge (bump test).
enum Line { Before, After, Judge };

// The label of a line of the kind (3 or 10).
QString LineLabel(int kind, Line line);
// The lines a date of the kind has.
QList<Line> LinesOf(int kind);

QString ValueText(const TrendGas &gas, double value);
QString JudgeText(const TrendGas &gas, float judge);

// The cells of one line of date row `row` of the record, one per gas slot of `gasSlots`.
QStringList Cells(const clsHistory &record, Line line, int row, const QList<int> &gasSlots);
// Line n of date row `row` of a table: the row's number and date (each view's own date text) on its
// first line only, the line's label, then the cells.
QStringList TableLine(const clsHistory &record, int kind, int n, int row, const QString &date,
                      const QList<int> &gasSlots);
} // namespace HistoryCells
