#pragma once
// A drawing surface over a QPainter on any paint device: a QPixmap or QImage for the screen's graph
// picture, a QPrinter or QPdfWriter for paper. Twips become device units with the device's logical
// DPI; text metrics come from the font as the device resolves it.

#include "graph/PrintSurface.h"

#include <QPainter>

class QPaintDevice;
class QPagedPaintDevice;

class PainterSurface : public PrintSurface {
public:
    // Begins painting on the device. A paged device (printer, PDF) counts as a printer unless told
    // otherwise with setIsPrinter. A DPI of 0 is the device's own logical DPI.
    explicit PainterSurface(QPaintDevice* device, double dpiX = 0, double dpiY = 0);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double Width() const override;
    double Height() const override;
    bool IsPrinter() const override { return m_isPrinter; }
    void setIsPrinter(bool printer) { m_isPrinter = printer; }
    QColor BackColor() const override { return m_backColor; }
    void setBackColor(const QColor& c) { m_backColor = c; }

    void setFont(const QFont& f) override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;

    void Line(double x1, double y1, double x2, double y2, const QColor& colour = QColor()) override;
    void Polyline(const QVector<QPointF>& points, const QColor& colour = QColor()) override;
    void Box(double x1, double y1, double x2, double y2, const QColor& colour = QColor(),
             bool filled = false) override;
    void Polygon(const QVector<QPointF>& points) override;
    void DrawText(double x, double y, const QString& text) override;
    void SetClip(double x1, double y1, double x2, double y2) override;
    void ResetClip() override;

    void Clear() override;
    bool NewPage() override;
    bool EndDoc() override;
    void KillDoc() override;
    bool Failed() const override { return m_failed; }

    // The painter itself, for overlays drawn in device units.
    QPainter& Painter() { return m_painter; }
    // Twips to device units and back.
    double ToDeviceX(double twips) const { return twips * m_dpiX / 1440.0; }
    double ToDeviceY(double twips) const { return twips * m_dpiY / 1440.0; }
    QPointF ToDevice(double x, double y) const { return {ToDeviceX(x), ToDeviceY(y)}; }

protected:
    QPaintDevice* Device() const { return m_device; }
    void MarkFailed() { m_failed = true; }

private:
    bool Ready();
    QPen PenFor(const QColor& colour) const;
    QFont DeviceFont() const;

    QPaintDevice* m_device;
    QPagedPaintDevice* m_paged;
    QPainter m_painter;
    double m_dpiX;
    double m_dpiY;
    bool m_isPrinter;
    bool m_failed = false;
    bool m_ended = false;
    QColor m_backColor = Qt::white;
};
