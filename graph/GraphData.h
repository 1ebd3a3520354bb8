#pragma once
// What the trend graph holds: series of readings against one time axis, event marks per series, a
// row of flags per sample, and the control's layout and view state. Positions are twips, X values
// whole seconds since sample 0, Y values readings in the series' own unit.

#include "core/DateValue.h"

#include <QColor>
#include <QString>
#include <vector>

namespace Graph {
inline constexpr int MaxSamples = 16360;   // highest sample index
inline constexpr int MaxEvents = 2048;     // events per series / flag texts that can be written
inline constexpr int SampleSlots = MaxSamples + 1;
inline constexpr int EventSlots = MaxEvents + 1;
// A missing reading or an instrument state: not joined to its neighbours, read out as "-----".
inline constexpr float NoPlotValue = -0.01f;
inline const QString NoPlotText = QStringLiteral("-----");

// Nearest whole number, halves to even.
double RoundEven(double value);

struct Series {
    QString Name;
    QColor Colour = QColor(0, 0, 0);
    qint16 LastIndex = 0;
    QString FormatY;
    float MinY = 0;
    float MaxY = 0;          // 0: automatic
    float FullScale = 0;     // 10 or more rounds the automatic top to tens
    float PosYStp = 0;
    float YScale = 0;        // twips per unit; 0 when the range is empty
    bool Visible = false;
    std::vector<float> Values = std::vector<float>(SampleSlots, 0.0f);
};

struct TimeEntry {
    DateValue Time;
    qint32 Seconds = 0;
};

struct EventList {
    bool MarksVisible = false;
    std::vector<TimeEntry> Entries = std::vector<TimeEntry>(EventSlots);
    std::vector<QString> EventNames = std::vector<QString>(EventSlots);
    qint16 EventCount = 0;
};

struct Flags {
    bool Visible = false;
    std::vector<QString> Texts = std::vector<QString>(EventSlots);
};

// Everything the layout, the drawing and the cursor read and write.
struct Model {
    // One element more than there are series: the last one is a spare, empty one.
    std::vector<Series> series = std::vector<Series>(2);
    std::vector<EventList> events = std::vector<EventList>(2);
    std::vector<TimeEntry> times = std::vector<TimeEntry>(SampleSlots);
    Flags flags;

    double SetDrawLeft = 0, SetDrawTop = 0, SetDrawWidth = 1000, SetDrawHeight = 1000;
    double DrawLineWidth = 1, ScaleLineWidth = 1;
    qint16 SampleCount = 0;
    double PlotLeft = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;
    float PosXStp = 0;
    float XScale = 0;
    float MinX = 0, MaxX = 0;
    QString FormatX;
    QString TitleTop, TitleBottom;
    QColor ScaleColor = QColor(0, 0, 0);
    qint16 Zoom = 1;
    float CursorIndex = 0;
    float ReadoutOffset = 0;

    // The number of series, and 1 while there is none (the upper index of the series array).
    int SampleDataCount() const { return int(series.size()) - 1; }
    bool IsSeries(int index) const { return index >= 0 && index < SampleDataCount(); }
    // A series or the spare element after them.
    bool IsElement(int index) const { return index >= 0 && index < int(series.size()); }
    double PlotRight() const { return PlotLeft + PlotWidth; }
    double PlotBottom() const { return PlotTop + PlotHeight; }
    qint32 Seconds(int sample) const { return times[std::size_t(sample)].Seconds; }
};

// Screen facts the drawing uses on every surface: twips per screen pixel across and down.
struct ScreenUnits {
    double tppx = 15;
    double tppy = 15;
};
} // namespace Graph
