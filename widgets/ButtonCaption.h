#pragma once
// How wide a push button must be to show its caption whole: the caption as its font draws it plus the
// room the style draws around it (margins, frame, default-button ring). The least width a style gives
// every text button (Fusion's 80 pixels) is no part of it: a narrower button still shows its caption.

class QPushButton;

namespace ButtonCaption
{
// What the style draws around a caption, in pixels.
int Room(const QPushButton *button);
// The caption's width plus that room, in pixels.
int WidthFor(const QPushButton *button);
} // namespace ButtonCaption
