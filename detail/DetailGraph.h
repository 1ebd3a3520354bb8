#pragma once
// Loading the detail window's alarm trend into its graph: one series per gas slot 0 to 3 (series g is
// slot g), the readings or gaps, the titles, the "Alarm" flag at the alarm moment and the zoom choices.

#include <QStringList>

class clsAlarm;
class uclQlmGraph;

namespace DetailGraph
{
// Sample number of the alarm moment; flagged when the trend holds it (the table marks the same row).
inline constexpr int AlarmSample = 360;
// Series index that addresses the graph's flag row.
inline constexpr int FlagSeries = 1000;

// What the graph plots for a reading: the full scale for an enabled gas at or above it, the reading
// rounded to the gas's places above NoValue, else a gap (NoPlotValue) - also when the rounded text
// does not read back as a number.
float PlottedValue(float value, bool enable, float fullScale, qint16 places);

// The zoom factors offered for a number of samples.
QStringList ZoomChoices(int sampleCount);

// The graph's options taken from the window's boxes.
struct Options {
    bool events = false; // Event box
    bool cursor = false; // Cursor box
};

// Rebuilds the graph from an empty control.
void Fill(uclQlmGraph &graph, const clsAlarm &record, const Options &options);
} // namespace DetailGraph
