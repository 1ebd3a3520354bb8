#pragma once
// A drawing surface for tests: it records every operation with the pen, fill and font it was drawn
// in, and measures text with fixed metrics so placements come out as exact numbers:
// a character is 120 twips wide at 9 pt, a full-width one (kana, kanji, full-width forms) 180 twips,
// as wide as the font is high (width scales with the point size), a line of text is 240 twips high
// at 9 pt (height scales with the point size); bold changes nothing.

#include "graph/PrintSurface.h"

#include <QList>

class RecordingSurface : public PrintSurface {
public:
    enum class Kind { Text, Line, Polyline, Box, Polygon, Clip, ResetClip, Clear, NewPage, EndDoc, KillDoc };

    struct Op {
        Kind kind = Kind::Text;
        int page = 1;                  // 1-based page the operation fell on
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        QString text;                  // Text: what was printed, at (x1, y1)
        QString fontName;
        double fontSize = 0;
        bool bold = false;
        QColor colour;                 // the resolved pen / text colour
        int drawWidth = 1;
        int drawStyle = 0;
        bool filled = false;           // Box: filled
        QColor fillColor;              // Polygon: fill (invalid when transparent)
        QVector<QPointF> points;       // Polyline, Polygon
    };

    // Drawable area in twips; the paper defaults to the same size.
    RecordingSurface(double scaleWidth, double scaleHeight, bool isPrinter = true);

    double ScaleWidth() const override { return m_scaleWidth; }
    double ScaleHeight() const override { return m_scaleHeight; }
    double Width() const override { return m_paperWidth; }
    double Height() const override { return m_paperHeight; }
    void setPaperSize(double width, double height) { m_paperWidth = width; m_paperHeight = height; }
    bool IsPrinter() const override { return m_isPrinter; }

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

    // Makes the device fail from now on (NewPage and EndDoc answer false); or fail when page n begins.
    void setFailed(bool failed) { m_failed = failed; }
    void failOnPage(int page) { m_failOnPage = page; }

    const QList<Op>& Ops() const { return m_ops; }
    QList<Op> OpsOf(Kind kind) const;
    // Every text printed, in order.
    QStringList Texts() const;
    // The first text operation that printed exactly this text; nullptr when none did.
    const Op* FindText(const QString& text) const;
    // Pairs (indexes into ops) of non-empty texts on one page whose boxes overlap or touch.
    static QList<QPair<qsizetype, qsizetype>> OverlappingTexts(const QList<Op>& ops);
    int Pages() const { return m_page; }
    void ClearRecord() { m_ops.clear(); }

private:
    Op Start(Kind kind) const;
    double FontScale() const;

    double m_scaleWidth;
    double m_scaleHeight;
    double m_paperWidth;
    double m_paperHeight;
    bool m_isPrinter;
    bool m_failed = false;
    int m_failOnPage = 0;
    int m_page = 1;
    QList<Op> m_ops;
};
