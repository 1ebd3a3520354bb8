#pragma once
// Whether a button shows its caption whole, measured the way the style draws the button and apart from
// the program's own formula (widgets/ButtonCaption): the widths the layout gives must pass these.

class QAbstractButton;
class QPushButton;
class QToolButton;

namespace ButtonMeasure
{
// Where the style draws a push button's label at the button's present size: the width of its
// contents rectangle (QStyle::SE_PushButtonContents, inside the frame and the default-button ring).
int ContentsWidth(const QPushButton *button);
// The width of the label a push button draws there: its icon, the 4 pixels QPushButton leaves after
// it, and the caption's widest line in the button's font. The label is shown whole where the contents
// rectangle is at least as wide.
int LabelWidth(const QPushButton *button);
// The width of a button's caption's widest line in the button's font.
int CaptionWidth(const QAbstractButton *button);
// The width a tool button needs to show its caption and icon whole: its size hint (its contents and
// the style's room, CT_ToolButton, with no least width).
int ToolButtonWidth(const QToolButton *button);
} // namespace ButtonMeasure
