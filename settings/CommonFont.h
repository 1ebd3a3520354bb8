#pragma once

#include <QFont>

struct SettingsFont;

// The program's common font as a font: name, size (9 points when none), bold, italic, underline.
QFont CommonFont(const SettingsFont &font);
// The common font given to a control's font: what the common font names replaces the control's own.
QFont WithCommonFont(const QFont &controlFont);
