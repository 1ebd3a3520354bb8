#pragma once

#include <QString>

class QWidget;
class frmMain;

// For looking at the windows without a screen: when the environment variable VQ3500_SCREENSHOTS
// names a folder, windows are saved there as PNG pictures (the tool vq3500-shots tours the program's
// pages; the tests that start the main window save what they look at).
namespace ScreenshotTour
{
QString Folder(); // empty when switched off
void Grab(QWidget *window, const QString &name);
// Shows the Download, Data, Log Browse and Option pages in turn, saving each, then the Download page
// again (on the Data page every type folder is clicked and saved with its list and preview, and its
// first log opened on the Log Browse page and saved with the page's texts), and saves the question box
// asked at exit. A file "tour-done.txt" marks the end.
void Tour(frmMain &window);
} // namespace ScreenshotTour
