#pragma once

#include <QColor>

// Colours of the information log's lines, for every page and sequence that writes one.
namespace InfoLogColour
{
inline const QColor Progress{0, 192, 0}; // a step starts, progresses or succeeds
inline const QColor Failure{255, 0, 0};  // a step failed or did not start
inline const QColor NoData{192, 64, 64};    // an import found no records
inline const QColor LinkText{0, 0, 192};    // the link's progress texts
inline const QColor Connected{0, 0, 255};   // connection established
inline const QColor AutoStart{128, 32, 0};  // the automatic mode's start line
inline const QColor DumpList = AutoStart;   // the memory dump list's start and end
inline const QColor AutoResult{32, 128, 0}; // the automatic mode's result line
inline const QColor Analog{0, 128, 64};     // the A/D converter list of the factory mode
} // namespace InfoLogColour
