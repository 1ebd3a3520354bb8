#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The program settings kept while the program runs and stored in VQ3500.ini (core/SettingsFile.h).
// Gases are numbered from 0 here; the settings file numbers them from 1.

// The common font of the windows as plain values; the main window turns it into a QFont.
struct SettingsFont {
    QString Name;
    float Size = 9.0f;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    // The sizes the font dialog offers, in points; a size outside them read from the settings file
    // could make the window unusable.
    static constexpr float SmallestSize = 6.0f;
    static constexpr float LargestSize = 72.0f;
};

// State of main-window controls that the settings file carries. core holds no widgets, so the main
// window fills these from its controls before the file is written and applies them after it is read.
struct SettingsWindowValues {
    // Window state (0 normal, 1 minimised, 2 maximised) and outer size in twips (key SIZE VALUES).
    qint16 WindowState = 0;
    float Width = 11640.0f;
    float Height = 8250.0f;
    // The Data page's grouping boxes chkLog(0..2): serial number, station ID, user ID (key DATA SELECT).
    std::array<bool, 3> DataSelect{false, false, false};
    // Colours of the main window's graph control, platform colour integers (key GRAPH COLOR).
    qint32 ScaleColor = 1;
    qint32 BackColor = 15790320;   // RGB(240, 240, 240)
    qint32 CursorColor = 16728128; // RGB(64, 64, 255)
};

struct SettingsRecord {
    static constexpr int GasCount = 1;       // gases with an entry in the per-gas fields
    static constexpr int GasLockedCount = 2; // GasLocked keeps a second entry
    static constexpr int GraphColorCount = 5;

    qint32 ExecuteCount = 0;
    bool SerialLogFile = false;
    QString FactoryRecordSuffix;
    qint16 IrCommNum = 0;
    QString CommSettings;
    qint16 Timeout = 0;
    qint16 Delay = 0;
    // The Delay the settings file holds for a Delay of 0: 300 ticks, 30 s.
    static constexpr qint16 DelayWrittenForZero = 300;
    // The ticks between an erase's completion checks: Delay, or what the settings file says for a Delay of
    // 0 (a new work folder has no settings file yet). Never none: checks back to back would flood the line.
    qint16 ClearPollTicks() const { return Delay > 0 ? Delay : DelayWrittenForZero; }
    qint16 Retry = 0;
    std::array<bool, 3> AutoLoadMode{false, false, false}; // automatic download, clear after, end after
    SettingsFont Font;
    // Series colours of the graphs by gas slot; the settings file carries slot 0 only.
    std::array<qint32, GraphColorCount> GraphColor{0x00FF00,  // RGB(0, 255, 0)
                                                   0xFF0000,  // RGB(0, 0, 255)
                                                   0x0080FF,  // RGB(255, 128, 0)
                                                   0x0000FF,  // RGB(255, 0, 0)
                                                   0xFF00FF}; // RGB(255, 0, 255)
    qint16 LimitDays = 0;
    std::array<float, GasCount> CalibRange{0.0f};
    std::array<bool, GasLockedCount> GasLocked{false, false};
    std::array<float, GasCount> FactAutoCal{0.0f};
    qint16 CalUnitOnWait = 0;
    qint16 CalSpanOnWait = 0;
    qint16 CalSpanOffWait = 0;
    std::array<float, 2> PrtWidth{0.0f, 0.0f}; // printed data line width, printed scale line width
    bool CompletelyView = false;
    std::array<qint16, 2> TrendSearch{0, 0}; // seconds before and after an event
    bool CompletelyRead = false;
    QString DataLocation;

    SettingsWindowValues Window;
};

// One gas that a sensor channel can be changed to.
struct ChgGasEntry {
    bool Enabled = false;
    QString Name;
    bool Locked = false;
    QString Unit;
    float FullScale = 0.0f;
    float Digit = 0.0f; // resolution step
    qint16 Points = 0;  // decimal places
    float Warning = 0.0f;
    float Alarm = 0.0f;
    float Stel = 0.0f;
    float Twa = 0.0f;
    float Ratio = 0.0f;
    float AutoCal = 0.0f;
    qint16 Zero = 0;
};

// The changeable gases: one sensor channel (index 0) of nine entries (index 0 to 8). The settings
// file numbers the channel from 1 and the entries from 1 to 9.
using ChgGasChannel = std::array<ChgGasEntry, 9>;
using ChgGasTableType = std::array<ChgGasChannel, 1>;

// The start-up table of changeable gases: entries 0 to 7 disabled and unnamed (entry 8 keeps its
// values), then CH4 and "HC " in entries 0 and 1.
void SetDefaultChgGasTable(ChgGasTableType &table);

namespace Globals
{
inline SettingsRecord Settings;     // written by the start-up defaults, the settings file and the pages
inline ChgGasTableType ChgGasTable; // filled at start-up, then from the settings file
} // namespace Globals
