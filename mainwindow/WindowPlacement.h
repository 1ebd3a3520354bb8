#pragma once

// Where the main window stands at start-up, in twips.
namespace WindowPlacement
{

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The window's size at the program's second start: 0.8 of the screen's width and 0.6 of its height,
// each at least the window's minimum.
Rect SecondStartSize(double screenWidth, double screenHeight);

// The window centred on the screen (it may stand partly off screen).
Rect Centred(double screenWidth, double screenHeight, double width, double height);

} // namespace WindowPlacement
