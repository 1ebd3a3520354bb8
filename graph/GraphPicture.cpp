/*
 * Paints the graph control's picture in layers: the owner's background colour, then the owner's
 * cached pixmap, then the cursor line and its readout box taken from the owner's readout
 * placement. Readout positions are twips and are divided by the owner's twips per pixel, so at 15
 * twips a pixel a line top at x 1500 lands on pixel 100.
 */
#include "graph/GraphPicture.h"

#include "graph/uclQlmGraph.h"

#include <QPainter>

GraphPicture::GraphPicture(uclQlmGraph* owner) : QWidget(owner), m_owner(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    // The whole rectangle is filled in paintEvent, so Qt need not erase the widget before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphPicture::setCursorSolid(bool solid)
{
    m_solid = solid;
    // Only a repaint is scheduled; the cached rendering is not drawn again.
    update();
}

void GraphPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_owner->BackColor());
    painter.drawPixmap(0, 0, m_owner->m_picture);
    if (!m_owner->CursorVisible() || m_owner->Data().XScale <= 0)
        return;

    const Graph::CursorPlacement& c = m_owner->Readout();
    const Graph::ScreenUnits& u = m_owner->m_units;
    QPen pen(m_owner->CursorColor());
    pen.setStyle(m_solid ? Qt::SolidLine : Qt::DotLine);
    painter.setPen(pen);
    painter.drawLine(QPointF(c.lineTop.x() / u.tppx, c.lineTop.y() / u.tppy),
                     QPointF(c.lineBottom.x() / u.tppx, c.lineBottom.y() / u.tppy));

    painter.setPen(m_owner->Data().ScaleColor);
    painter.setFont(m_owner->Font());
    // The text box is one pixel larger each way than the readout's size in pixels, and carriage
    // returns are dropped from the text before it is drawn.
    const QRectF box(c.left / u.tppx, c.top / u.tppy, c.width / u.tppx + 1, c.height / u.tppy + 1);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QString(c.text).remove(QLatin1Char('\r')).trimmed());
}
