/*
 * Implements the drawing surface on a QPainter that the constructor begins on the device and that
 * EndDoc, KillDoc or the destructor ends. Every twip coordinate passes through ToDevice (twips
 * times DPI / 1440), and every size reported back is converted the other way. Failure is sticky: a
 * device that cannot be painted, a failed new page or end, or any drawing call after the end sets
 * the failed flag, and from then on each drawing call returns without drawing.
 */
#include "graph/PainterSurface.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPolygonF>

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerPoint = 20.0;

// Draw styles 1 to 5 pick dashes, dots or no pen; every other value, 0 included, draws solid.
Qt::PenStyle PenStyleOf(int drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}
} // namespace

// The DPI falls back from the given value to the device's logical DPI and then to 96, so a
// 200-pixel-wide image at 96 DPI measures 3000 twips.
PainterSurface::PainterSurface(QPaintDevice* device, double dpiX, double dpiY)
    : m_device(device), m_paged(dynamic_cast<QPagedPaintDevice*>(device)),
      m_dpiX(dpiX > 0 ? dpiX : device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96),
      m_dpiY(dpiY > 0 ? dpiY : device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96),
      m_isPrinter(m_paged != nullptr)
{
    if (!m_device || !m_painter.begin(m_device))
        m_failed = true;
    else
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    // The base font is set even when painting failed, so Font() holds a font; the painter only
    // gets the device-resolved font while it is active.
    PrintSurface::setFont(QFont());
    if (m_painter.isActive())
        m_painter.setFont(DeviceFont());
}

PainterSurface::~PainterSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

// Drawing after EndDoc or KillDoc, or on a painter that never began, marks the surface failed
// instead of reaching an inactive painter.
bool PainterSurface::Ready()
{
    if (m_ended || !m_painter.isActive())
        m_failed = true;
    return !m_failed;
}

double PainterSurface::ScaleWidth() const
{
    return m_device ? m_device->width() * TwipsPerInch / m_dpiX : 0;
}

double PainterSurface::ScaleHeight() const
{
    return m_device ? m_device->height() * TwipsPerInch / m_dpiY : 0;
}

double PainterSurface::Width() const
{
    if (!m_paged)
        return ScaleWidth();
    // A paged device reports the whole paper, margins included, in points; at 20 twips to the
    // point A4's 595 points give 11900 twips.
    return m_paged->pageLayout().fullRectPoints().width() * TwipsPerPoint;
}

double PainterSurface::Height() const
{
    if (!m_paged)
        return ScaleHeight();
    return m_paged->pageLayout().fullRectPoints().height() * TwipsPerPoint;
}

// The font as the device resolves it: its point size holds on paper and screen alike.
QFont PainterSurface::DeviceFont() const
{
    return m_device ? QFont(Font(), m_device) : Font();
}

void PainterSurface::setFont(const QFont& f)
{
    PrintSurface::setFont(f);
    if (m_painter.isActive())
        m_painter.setFont(DeviceFont());
}

double PainterSurface::TextWidth(const QString& text) const
{
    const QFontMetricsF metrics(DeviceFont(), m_device);
    return metrics.horizontalAdvance(text) * TwipsPerInch / m_dpiX;
}

double PainterSurface::TextHeight(const QString&) const
{
    const QFontMetricsF metrics(DeviceFont(), m_device);
    return metrics.height() * TwipsPerInch / m_dpiY;
}

QPen PainterSurface::PenFor(const QColor& colour) const
{
    QPen pen(ResolvedColour(colour));
    pen.setStyle(PenStyleOf(DrawStyle()));
    // The draw width counts device pixels; width 1 is the thinnest line the device draws.
    pen.setWidthF(DrawWidth() <= 1 ? 0.0 : DrawWidth());
    // Flat caps end each line exactly at its end points.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void PainterSurface::Line(double x1, double y1, double x2, double y2, const QColor& colour)
{
    if (!Ready())
        return;
    m_painter.setPen(PenFor(colour));
    if (x1 == x2 && y1 == y2)
        m_painter.drawPoint(ToDevice(x1, y1));   // a line to its own start is one dot
    else
        m_painter.drawLine(ToDevice(x1, y1), ToDevice(x2, y2));
}

void PainterSurface::Polyline(const QVector<QPointF>& points, const QColor& colour)
{
    // A single point draws nothing here.
    if (!Ready() || points.size() < 2)
        return;
    QPolygonF device;
    device.reserve(points.size());
    for (const QPointF& p : points)
        device.append(ToDevice(p.x(), p.y()));
    m_painter.setPen(PenFor(colour));
    m_painter.drawPolyline(device);
}

void PainterSurface::Box(double x1, double y1, double x2, double y2, const QColor& colour, bool filled)
{
    if (!Ready())
        return;
    // Normalizing accepts the two corners in either order.
    const QRectF rect = QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized();
    if (filled) {
        // A filled box has no outline and ignores the pen style and width.
        m_painter.fillRect(rect, ResolvedColour(colour));
        return;
    }
    m_painter.setPen(PenFor(colour));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
}

void PainterSurface::Polygon(const QVector<QPointF>& points)
{
    if (!Ready() || points.isEmpty())
        return;
    QPolygonF device;
    device.reserve(points.size());
    for (const QPointF& p : points)
        device.append(ToDevice(p.x(), p.y()));
    m_painter.setPen(PenFor(QColor()));
    // The brush is reset afterwards so later shapes drawn with this painter are not filled.
    m_painter.setBrush(FillStyle() == 0 ? QBrush(FillColor()) : QBrush(Qt::NoBrush));
    m_painter.drawPolygon(device);
    m_painter.setBrush(Qt::NoBrush);
}

void PainterSurface::DrawText(double x, double y, const QString& text)
{
    if (!Ready())
        return;
    const QFontMetricsF metrics(m_painter.font(), m_device);
    m_painter.setPen(ForeColor());
    const QPointF topLeft = ToDevice(x, y);
    // Qt places text by its baseline; adding the ascent puts the text's top at y, as the surface's
    // print position requires.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void PainterSurface::SetClip(double x1, double y1, double x2, double y2)
{
    if (!Ready())
        return;
    m_painter.setClipRect(QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized());
}

void PainterSurface::ResetClip()
{
    // No Ready check here: resetting the clip after the end draws nothing and marks no failure.
    if (m_painter.isActive())
        m_painter.setClipping(false);
}

void PainterSurface::Clear()
{
    // Paper is never cleared.
    if (IsPrinter() || !Ready())
        return;
    m_painter.save();
    m_painter.setClipping(false);
    // Source mode writes the back colour over the pixels, alpha included, instead of blending with
    // them; save and restore keep the clip and mode for later drawing.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.fillRect(QRectF(0, 0, m_device->width(), m_device->height()), m_backColor);
    m_painter.restore();
}

bool PainterSurface::NewPage()
{
    if (!Ready())
        return false;
    // A device without pages has nothing to turn, so only the failed state is reported.
    if (m_paged && !m_paged->newPage())
        m_failed = true;
    return !m_failed;
}

bool PainterSurface::EndDoc()
{
    // A second EndDoc repeats the first result without ending the painter again.
    if (m_ended)
        return !m_failed;
    m_ended = true;
    if (!m_painter.isActive() || !m_painter.end())
        m_failed = true;
    return !m_failed;
}

void PainterSurface::KillDoc()
{
    // Ends without marking failure, dropping the document; any later drawing still fails through
    // Ready.
    m_ended = true;
    if (m_painter.isActive())
        m_painter.end();
}
