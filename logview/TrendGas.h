#pragma once
// One gas slot of a stored log as every view of the log reads it - the Log Browse summary and tables,
// the export, the printed report, the Data page preview and the alarm-trend graph - and the text of each
// cell made from it, one rule per cell:
// - a slot the log does not hold (no name field) has no decimal places, no unit, a full scale of
//   NoValue, neither statistics nor the enable flag; each of its cells reads "-----", as do those of a
//   slot with a blank name (not `held`, though its stored fields are read);
// - the statistics (average, maximum, minimum and their dates) show only where the log keeps them
//   (a maximum is stored), the alarm points only for an enabled gas; "-----" elsewhere;
// - a stored value is shown as it is stored: the average and maximum read "OVER" outside 0 to the full
//   scale, the minimum and the alarm points show their number; without a full scale (NULL) the
//   average, maximum and minimum read "-----", as every reading of the log does;
// - a date shows only beside a value that is shown, and "-----" where no date is stored.

#include "core/DateValue.h"
#include "core/modGasCommon.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class GasListInfoSource;

struct TrendGas {
    bool held = false;
    QString name;
    qint16 places = 0;
    double full = modGasCommon::NoValue;
    double ratio = modGasCommon::NoValue;
    QString unit;
    double max = modGasCommon::NoValue;
    double min = modGasCommon::NoValue;
    double avr = modGasCommon::NoValue;
    DateValue maxDate = NoDate;
    DateValue minDate = NoDate;
    bool enable = false;
    double warning = modGasCommon::NoValue;
    double alarm = modGasCommon::NoValue;

    static TrendGas Of(const GasListInfoSource &log, int slot);

    // A statistics flag: the log keeps a maximum for the gas.
    bool HasStatistics() const;
    bool Enabled() const { return held && enable; }
    // The value with the slot's decimal places; "OVER" outside 0 to the full scale.
    QString ReadingText(double value) const;
    // The value with the slot's decimal places, no range test.
    QString ValueText(double value) const;
    // The minimum's text: its number, "-----" without a full scale.
    QString MinimumText() const;
    // The reading text, with the unit of the range code appended when it is a number.
    QString ReadingWithUnit(double value, qint16 rangeCode) const;
    // A text with one blank and the slot's unit appended when it reads as a number.
    QString WithUnit(const QString &text) const;

    // The summary cells, with the unit after a number.
    enum Cell { Average, Maximum, MaximumTime, Minimum, MinimumTime, Warning, Alarm };
    QString CellText(Cell cell) const;
    // The gas's reading at one moment (the alarm moment of an alarm trend): shown for an enabled gas.
    QString MomentText(double value) const;
};

// The gas columns of the trend tables and summaries: slots 0 to 3.
inline constexpr int TrendGasColumns = 4;
using TrendGases = std::array<TrendGas, TrendGasColumns>;
TrendGases TrendGasesOf(const GasListInfoSource &log);

namespace TrendGasRows
{
struct Row {
    int caption; // message id
    TrendGas::Cell cell;
};
// The statistics rows of an interval trend or bar hole, then the alarm points.
extern const QList<Row> IntervalRows;
// The alarm points alone (alarm trend).
extern const QList<Row> AlarmRows;

// The gas rows of a trend summary over slots 0 to slotCount - 1: the "Gas" row with each slot's caption,
// then one row per entry of `rows`, each a caption and one cell per slot.
QList<QStringList> Build(const GasListInfoSource &log, const QList<Row> &rows, int slotCount);
} // namespace TrendGasRows
