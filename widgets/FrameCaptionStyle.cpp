/*
 * A proxy style for plain group boxes that sets the caption on the frame's top line:
 * subControlRect works out the caption, frame and contents rectangles from the box's text and
 * font, and drawComplexControl paints the rounded frame, clipped so the line breaks behind the
 * caption, and then the caption. Boxes with a caption check box, and every other control, go to
 * the base style unchanged. Apply hands each frame the same lazily made style object.
 */
#include "widgets/FrameCaptionStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGroupBox>

namespace
{
constexpr int CaptionIndent = 6; // from the frame's left edge to the caption
constexpr int CaptionGap = 2;    // the line stops this far either side of the caption
constexpr int Inset = 2;         // from the line to the contents

// Check boxes in the caption stay with the platform style.
const QStyleOptionGroupBox *PlainFrame(QStyle::ComplexControl control, const QStyleOptionComplex *option)
{
    // Returns null for anything but a group box, or for one whose caption holds a check box, so
    // both overrides fall back to QProxyStyle.
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != QStyle::CC_GroupBox || !box || (box->subControls & QStyle::SC_GroupBoxCheckBox))
        return nullptr;
    return box;
}
} // namespace

void FrameCaptionStyle::Apply(QGroupBox *frame)
{
    // QPointer turns null if the application deletes the style, so a later call makes a new one;
    // parenting it to qApp gives the application ownership.
    static QPointer<FrameCaptionStyle> style;
    if (!style) {
        style = new FrameCaptionStyle;
        style->setParent(qApp);
    }
    frame->setStyle(style);
}

QRect FrameCaptionStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                        SubControl sub, const QWidget *widget) const
{
    const QStyleOptionGroupBox *box = PlainFrame(control, option);
    if (!box)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect all = option->rect;
    QRect caption;
    if (!box->text.isEmpty()) {
        const QSize text = box->fontMetrics.size(Qt::TextShowMnemonic, box->text);
        // A Japanese caption in a Latin face draws with a taller stand-in face: the text's own height.
        caption = QRect(all.left() + CaptionIndent, all.top(), text.width() + 2,
                        qMax(text.height(), box->fontMetrics.height()));
    }
    QRect frame = all;
    if (caption.isValid())
        frame.setTop(caption.top() + caption.height() / 2);
    switch (sub) {
    case SC_GroupBoxLabel:
        return caption;
    case SC_GroupBoxFrame:
        return frame;
    case SC_GroupBoxContents: {
        // Example: rect (0,0,300,200) and caption text 100 by 16 give caption (6,0,102,16), frame
        // top 0 + 16/2 = 8, and contents top max(8 + 2, 15 + 1) = 16.
        QRect inside = frame.adjusted(Inset, Inset, -Inset, -Inset);
        if (caption.isValid())
            inside.setTop(qMax(inside.top(), caption.bottom() + 1));
        return inside;
    }
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void FrameCaptionStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                           QPainter *painter, const QWidget *widget) const
{
    const QStyleOptionGroupBox *box = PlainFrame(control, option);
    if (!box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        painter->save();
        if (caption.isValid()) {
            QRegion around(option->rect);
            // The caption's rectangle, widened by CaptionGap on both sides, is cut from the clip
            // so the top line stops short of the text.
            around -= caption.adjusted(-CaptionGap, 0, CaptionGap, 0);
            painter->setClipRegion(around);
        }
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor window = option->palette.color(QPalette::Window);
        painter->setPen(QPen(window.darker(140), 1));
        painter->setBrush(window.darker(103));
        const QRectF frame = QRectF(subControlRect(control, option, SC_GroupBoxFrame, widget));
        // The half-pixel inset puts the 1-pixel antialiased pen on pixel centres inside the frame
        // rectangle.
        painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && caption.isValid()) {
        const QColor text = box->textColor.isValid() ? box->textColor : QColor();
        painter->save();
        if (text.isValid())
            painter->setPen(text);
        // With a text colour, NoRole makes drawItemText keep the pen set above; otherwise it draws
        // in the palette's WindowText.
        proxy()->drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              box->palette, box->state & State_Enabled, box->text,
                              text.isValid() ? QPalette::NoRole : QPalette::WindowText);
        painter->restore();
    }
}
