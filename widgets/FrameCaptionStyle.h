#pragma once

#include <QProxyStyle>

class QGroupBox;

// Frames drawn as the layout's places in twips expect: the caption stands on the frame's top line,
// which is broken behind it, and the contents begin under the caption. (The platform style may put
// the caption above the line, so that contents placed 240 twips down cover the line.)
class FrameCaptionStyle : public QProxyStyle
{
    Q_OBJECT
  public:
    // Gives the frame this style; one style object, owned by the application, serves every frame.
    static void Apply(QGroupBox *frame);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;

  private:
    FrameCaptionStyle() = default;
};
