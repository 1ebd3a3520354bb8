#pragma once

#include <QFont>
#include <QWidget>

// The common font of the settings (face, size, bold, italic, underline) copied onto every control of
// a window; the window's own font stays.
void ApplyCommonFont(QWidget *window);
