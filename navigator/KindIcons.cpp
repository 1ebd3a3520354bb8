/*
 * Draws the 16-pixel pictures of the Data page on first request and keeps each one by its key.
 * Icon looks the key up in a function-local cache and, on a miss, asks Draw. Draw gives the
 * instrument, a closed or open folder, or a white sheet coloured and marked from the kind's entry
 * in LogKinds. Any other key gets a blank transparent canvas. Entries are only ever added, so each
 * key is drawn once per run.
 */
#include "navigator/KindIcons.h"

#include "navigator/LogKinds.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace KindIcons
{
namespace
{
constexpr int Size = 16;

QPixmap Canvas()
{
    QPixmap pm(Size, Size);
    // Starting transparent lets only the drawn strokes show over the tree's background.
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap Folder(bool open)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    // The half-pixel offsets centre a one-pixel pen on whole pixels under antialiasing, so the
    // outlines stay sharp.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    if (open) {
        p.setBrush(QColor(255, 228, 130));
        QPolygonF lid{{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}};
        p.drawPolygon(lid);
    }
    return pm;
}

// The instrument: a small grey body with a display.
QPixmap Instrument()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(250, 200, 0));
    p.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
    p.setBrush(QColor(40, 90, 40));
    p.drawRect(QRectF(5.5, 2.5, 5, 4));
    return pm;
}

// A framed page with a coloured mark: a line for trends, a letter for the rest.
QPixmap Sheet(const QColor &colour, const QString &mark, bool trend)
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    if (trend) {
        p.setPen(QPen(colour, 1.6));
        QPainterPath path(QPointF(3, 12));
        path.lineTo(6, 8);
        path.lineTo(9, 10);
        path.lineTo(13, 4);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (!mark.isEmpty()) {
        QFont f = p.font();
        // With a trend line the letter is smaller and kept in the upper-left 8 by 8 corner, clear
        // of most of the line. Alone it is centred in the page at 10 pixels.
        f.setPixelSize(trend ? 7 : 10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(trend ? QRectF(2, 1, 8, 8) : QRectF(1, 1, 14, 14), Qt::AlignCenter, mark);
    }
    return pm;
}

QPixmap Draw(const QString &key)
{
    if (key == QLatin1String("VQ3500"))
        return Instrument();
    if (key == QLatin1String("CloseFolder"))
        return Folder(false);
    if (key == QLatin1String("OpenFolder"))
        return Folder(true);
    // Kind keys are tried only after the three fixed keys. A key that LogKinds does not know falls
    // through to the blank canvas.
    if (const LogKinds::Icon *icon = LogKinds::IconOf(key))
        return Sheet(QColor(icon->colour), QLatin1String(icon->mark), icon->trend);
    return Canvas();
}
} // namespace

QIcon Icon(const QString &key)
{
    // A key's first picture is kept for the rest of the program, including the blank one of an
    // unknown key.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(key);
    if (it == icons.end())
        it = icons.insert(key, QIcon(Draw(key)));
    return it.value();
}
} // namespace KindIcons
