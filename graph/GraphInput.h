#pragma once
// Keys, modifier keys and mouse buttons in the codes the graph's events carry: virtual key codes
// (Left 37, Up 38, Right 39, Down 40, letters as capitals), Shift 1 + Ctrl 2 + Alt 4, and buttons
// left 1, right 2, middle 4.

#include <Qt>
#include <QtGlobal>

namespace Graph {
inline constexpr qint16 KeyLeft = 37;
inline constexpr qint16 KeyUp = 38;
inline constexpr qint16 KeyRight = 39;
inline constexpr qint16 KeyDown = 40;

qint16 VirtualKeyCode(int qtKey);
qint16 ShiftState(Qt::KeyboardModifiers modifiers);
qint16 ButtonCode(Qt::MouseButtons buttons);
} // namespace Graph
