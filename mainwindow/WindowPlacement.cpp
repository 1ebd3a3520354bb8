/*
 * Computes start-up window rectangles in twips from the screen size, with the main layout's
 * minimum outer size as a floor.
 */
#include "mainwindow/WindowPlacement.h"

#include "mainwindow/MainWindowLayout.h"

namespace WindowPlacement
{

Rect SecondStartSize(double screenWidth, double screenHeight)
{
    const double w = 0.8 * screenWidth;
    const double h = 0.6 * screenHeight;
    return {0, 0, w > MainLayout::MinOuterWidth ? w : MainLayout::MinOuterWidth,
            h > MainLayout::MinOuterHeight ? h : MainLayout::MinOuterHeight};
}

Rect Centred(double screenWidth, double screenHeight, double width, double height)
{
    // Gives negative offsets when the window is larger than the screen.
    return {(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

} // namespace WindowPlacement
