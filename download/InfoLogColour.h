#pragma once

#include <QColor>

// Colours of the information log's lines.
namespace InfoLogColour
{
inline const QColor Progress{0, 192, 0}; // progress and success
inline const QColor Failure{255, 0, 0};
inline const QColor NoData{192, 64, 64};    // an import found no records
inline const QColor LinkText{0, 0, 192};    // the link's progress texts
inline const QColor Connected{0, 0, 255};   // connection established
inline const QColor AutoStart{128, 32, 0};  // the automatic mode's start line
inline const QColor AutoResult{32, 128, 0}; // the automatic mode's result line
} // namespace InfoLogColour
