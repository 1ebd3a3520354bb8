/*
 * Draws a 32 by 32 icon on white inside a grey border: a five-point polyline for the graph view,
 * or three rows crossed by one column for the table view, green when intervalSampled and red
 * otherwise.
 */
#include "detail/DetailIcons.h"

#include <QPainter>
#include <QPixmap>

namespace DetailIcons
{

QIcon Icon(bool intervalSampled, bool graphView)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkGray, 2));
    p.drawRect(2, 2, 28, 28);
    const QColor colour = intervalSampled ? QColor(0, 150, 0) : QColor(210, 0, 0);
    p.setPen(QPen(colour, 3));
    if (graphView) {
        const QPoint line[] = {{5, 24}, {11, 16}, {16, 20}, {22, 8}, {27, 12}};
        p.drawPolyline(line, 5);
    } else {
        // y takes the values 9, 17 and 25; the line at x 12 then crosses all three rows.
        for (int y = 9; y <= 25; y += 8)
            p.drawLine(5, y, 27, y);
        p.drawLine(12, 5, 12, 28);
    }
    return QIcon(pixmap);
}

} // namespace DetailIcons
