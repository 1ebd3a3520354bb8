#pragma once
// What the style asks for around a button's caption, measured apart from the program's layout: the
// widths the layout gives must be at least these.

class QAbstractButton;
class QPushButton;

namespace ButtonMeasure
{
// The width `button` needs to show its caption (and icon) whole: its contents as Qt lays them out
// plus the room the style draws around them (margins, frame, default-button ring), by
// QStyle::sizeFromContents (CT_PushButton; a tool button's size hint). The least width a style may give every text button (Fusion's 80 pixels)
// is left out: a narrower button still shows its caption whole.
int WidthFor(const QAbstractButton *button);

// Where the style draws a push button's caption at the button's present size: the width of its
// contents rectangle (QStyle::SE_PushButtonContents), and the width of the caption's widest line in
// the button's font. A caption is shown whole where the first is at least the second.
int ContentsWidth(const QPushButton *button);
int CaptionWidth(const QAbstractButton *button);
} // namespace ButtonMeasure
