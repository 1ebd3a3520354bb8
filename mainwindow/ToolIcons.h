#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures drawn for this program (tool bar, splash).
namespace ToolIcons
{
enum Kind { Download, Instrument, Data, Calibration, SettingsPage, Exit };
QIcon Icon(Kind kind);
// The product picture of the splash window, 180 x 180 pixels.
QPixmap ProductPicture();
} // namespace ToolIcons
