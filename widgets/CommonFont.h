#pragma once
// The program's common font (the settings' face, size, bold, italic, underline) on windows and controls.

#include <QFont>

class QWidget;

// Copies the common font onto every control of the window; the window's own font stays.
void ApplyCommonFont(QWidget *window);
// A control's font with what the common font names in its place; unchanged when no face is set.
QFont WithCommonFont(const QFont &controlFont);
