/*
 * Draws a status lamp as an antialiased circle. Each colour setter repaints, and the circle fits
 * the widget's smaller side, inset one pixel.
 */
#include "download/Lamp.h"

#include <QPainter>

Lamp::Lamp(QWidget *parent) : QWidget(parent) {}

void Lamp::setBackColor(const QColor &colour)
{
    m_fill = colour;
    update();
}

void Lamp::setBorderColor(const QColor &colour)
{
    m_border = colour;
    update();
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_border, 1.5));
    p.setBrush(m_fill);
    const qreal side = qMin(width(), height()) - 2;
    p.drawEllipse(QRectF(1, 1, side, side));
}
