#pragma once
// Heights that follow the fonts. The places of a form are given in twips for the font the form was
// drawn with; a larger font (the common font at 12 points, a Japanese face, a screen of 120 or 144
// dpi) needs taller lines. A captioned control is given at least the height its caption needs, what
// stands below it in its container moves down as far as it grew into their space (which keeps up to
// 120 twips; a wider space takes the growth first), and a frame whose caption grew starts
// its contents lower. Frames, lists and text areas that are pushed down give up height to keep their
// bottoms where the layout put them, as far as their contents allow; a container that still cannot
// hold its contents grows. Where everything already fits, nothing moves.

#include "widgets/FormGeometry.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace HeightFit
{
// What the fit knows of a form besides its places (all in twips).
struct Form {
    QHash<QString, QStringList> children; // a container's controls by name, in the form's order (which
                                          // settles ties: the first list gives way); "" is the window
    QHash<QString, double> need;          // the least height a captioned control needs
    QHash<QString, double> contentsTop;   // where the contents of a captioned frame may begin
    QSet<QString> elastic;                // lists, text areas and graphs: may give up half their height
    QSet<QString> hidden;                 // moved with the others, but push nothing
};

// The places with every control at least as high as it needs and no control of a container standing
// on one above it that grew. Places of controls the form does not name are copied unchanged.
FormGeometry Fit(const FormGeometry &places, const Form &form);
} // namespace HeightFit
