#pragma once
// Controls placed from their places in twips, with heights fitted to the fonts they show
// (widgets/HeightFit.h). Every form of the program places its controls through here.

#include "widgets/FormGeometry.h"
#include "widgets/HeightFit.h"

#include <QHash>
#include <QString>

class QWidget;

namespace TwipsPlacement
{
// The named descendants of a window, by object name.
QHash<QString, QWidget *> NamedControls(const QWidget *window);

// What the fit needs to know of the placed controls: which frame holds which, the height each
// control's caption needs with its style's margins (a line of its font at least, however short its
// text), where a captioned frame's contents begin, and which controls are lists or text areas.
HeightFit::Form Measure(const QHash<QString, QWidget *> &controls, const FormGeometry &places,
                        double twipsPerPixelY);

// Sets each named control's geometry from its place (relative to its frame).
void Apply(const QHash<QString, QWidget *> &controls, const FormGeometry &places, double twipsPerPixelX,
           double twipsPerPixelY);

// Fits the places to the controls' fonts and applies them; the places as applied.
FormGeometry Place(const QHash<QString, QWidget *> &controls, const FormGeometry &places, double twipsPerPixelX,
                   double twipsPerPixelY);
} // namespace TwipsPlacement
