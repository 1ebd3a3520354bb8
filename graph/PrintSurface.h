#pragma once
// The drawing surface of the graph control and of every printed report: the screen's graph picture,
// a printer page, a PDF page, or a recording in tests. Coordinates and sizes are twips from the top
// left corner of the drawable (printable) area; text is printed with its top left corner at the
// print position.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>
#include <QVector>

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Drawable area and paper size, twips. On the screen the paper is the picture itself.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual double Width() const { return ScaleWidth(); }
    virtual double Height() const { return ScaleHeight(); }
    // True for a printer or PDF page: white background, no screen device factors.
    virtual bool IsPrinter() const = 0;
    virtual QColor BackColor() const { return Qt::white; }

    // Print position.
    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    // Pen, fill and font state, kept between calls as on the original surfaces.
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& c) { m_foreColor = c; }
    int DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(int w) { m_drawWidth = w < 1 ? 1 : w; }
    int DrawStyle() const { return m_drawStyle; }       // 0 solid, 4 dash-dot-dot
    void setDrawStyle(int s) { m_drawStyle = s; }
    QColor FillColor() const { return m_fillColor; }
    void setFillColor(const QColor& c) { m_fillColor = c; }
    int FillStyle() const { return m_fillStyle; }       // 0 solid, 1 transparent
    void setFillStyle(int s) { m_fillStyle = s; }
    QFont Font() const { return m_font; }
    virtual void setFont(const QFont& f) { m_font = f; }
    void setFontName(const QString& name) { QFont f = m_font; f.setFamily(name); setFont(f); }
    void setFontSize(double points) { QFont f = m_font; f.setPointSizeF(points); setFont(f); }
    void setFontBold(bool bold) { QFont f = m_font; f.setBold(bold); setFont(f); }

    // Text metrics in the current font, twips.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text) const = 0;

    // Prints at the print position in the foreground colour. Print leaves the position behind the
    // text on the same line; PrintLine ends the line (CurrentX 0, CurrentY one text height down).
    void Print(const QString& text) {
        DrawText(m_currentX, m_currentY, text);
        m_currentX += TextWidth(text);
    }
    void PrintLine(const QString& text = QString()) {
        if (!text.isEmpty()) DrawText(m_currentX, m_currentY, text);
        m_currentY += TextHeight(text.isEmpty() ? QStringLiteral("W") : text);
        m_currentX = 0;
    }

    // Shapes in the current pen (width, style); an invalid colour means the foreground colour.
    virtual void Line(double x1, double y1, double x2, double y2, const QColor& colour = QColor()) = 0;
    virtual void Box(double x1, double y1, double x2, double y2, const QColor& colour = QColor(),
                     bool filled = false) = 0;
    // Joined line segments through the points in one pen (a graph series in one call).
    virtual void Polyline(const QVector<QPointF>& points, const QColor& colour = QColor()) {
        for (qsizetype i = 1; i < points.size(); ++i)
            Line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), colour);
    }
    // Filled with FillColor when FillStyle is 0, outlined in the foreground colour.
    virtual void Polygon(const QVector<QPointF>& points) = 0;
    virtual void DrawText(double x, double y, const QString& text) = 0;
    // Keeps later drawing inside the rectangle until ResetClip.
    virtual void SetClip(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/) {}
    virtual void ResetClip() {}

    // Page control. Clear empties the picture (no-op on paper); a printer surface ends its document
    // with EndDoc or drops it with KillDoc.
    virtual void Clear() {}
    virtual bool NewPage() { return true; }
    virtual bool EndDoc() { return true; }
    virtual void KillDoc() {}
    // A failure of the device (printer gone, file not writable) since the surface began.
    virtual bool Failed() const { return false; }
    // The failure in the user's words where the surface knows more than "failed" (a file target names
    // the file and the reason); empty otherwise.
    virtual QString FailureText() const { return {}; }

protected:
    QColor ResolvedColour(const QColor& colour) const { return colour.isValid() ? colour : m_foreColor; }

private:
    double m_currentX = 0;
    double m_currentY = 0;
    QColor m_foreColor = Qt::black;
    QColor m_fillColor = Qt::black;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    int m_fillStyle = 1;
    QFont m_font;
};
