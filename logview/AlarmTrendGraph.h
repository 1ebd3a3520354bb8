#pragma once
// The graph of an alarm trend, as the detail window shows it and the graph report prints it: one
// series per gas slot 0 to 3 (series g is slot g), the plotted readings or gaps, the titles, and the
// "Alarm" flag at the alarm moment. A gas slot reads as TrendGas reads it.

#include "graph/GraphSetup.h"

#include <QStringList>

class clsAlarm;

namespace AlarmTrendGraph
{
// The fewest samples a trend needs for the flag of its alarm moment (LogKindRegistry::AlarmMomentSample):
// the trend must reach past the moment.
inline constexpr int FlaggedFrom = 362;
inline constexpr int GasSlots = 4;
// The series index callers use to address the flag row.
inline constexpr int FlagSeries = 1000;

// What the graph plots for a reading: the full scale for an enabled gas at or above it, the reading
// rounded to the gas's places above NoValue, else a gap (NoPlotValue) - also when the rounded text does
// not read back as a number.
float PlottedValue(float value, bool enable, float fullScale, qint16 places);

// "01-Mar-24 08:00:00": the medium date and the time with seconds.
QString TitleTime(const DateValue &time);

// The zoom factors offered for a number of samples.
QStringList ZoomChoices(int sampleCount);

struct Options {
    bool events = false; // series marks and the flag row shown
    bool cursor = false;
};

// The trend's setup; only the samples the record holds.
Graph::Setup Build(const clsAlarm &record, const Options &options);
} // namespace AlarmTrendGraph
