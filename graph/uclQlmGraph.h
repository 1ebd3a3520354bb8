#pragma once
// The trend graph control: series of readings against one time axis, event marks per series, a row
// of flags per sample, a cursor with a readout, zoom with a scroll bar and two titles. It draws on
// its own picture (rendered once into a cached pixmap; the cursor and readout are drawn over it) or
// on a drawing surface a caller hands it (the printed graph).

#include "graph/GraphData.h"
#include "graph/GraphDrawing.h"
#include "graph/GraphSetup.h"

#include <QFrame>
#include <QPixmap>
#include <functional>

class PrintSurface;
class QScrollBar;
class GraphPicture;

class uclQlmGraph : public QFrame {
    Q_OBJECT
public:
    explicit uclQlmGraph(QWidget* parent = nullptr);
    ~uclQlmGraph() override;

    // Loads a whole setup in place of everything loaded before (the cursor shows as the setup says,
    // the font turns bold) and draws it.
    void Load(const Graph::Setup& setup);

    // Series.
    qint16 AddSample(const QString& Names, const QColor& Colors, const QString& Formats, float FullScale = 10);
    void Clear();
    int SampleDataCount() const { return m.SampleDataCount(); }
    bool SampleVisible(int SampleNum) const;
    void setSampleVisible(int SampleNum, bool visible);
    QString ValueName(int Index) const;
    void setValueName(int Index, const QString& name);
    QColor ValueColor(int Index) const;
    void setValueColor(int Index, const QColor& colour);
    QString FormatY(int SampleNum = 0) const;
    void setFormatY(const QString& format, int SampleNum = 0);
    float MinY(int SampleNum = 0) const;
    void setMinY(float value, int SampleNum = 0);
    float MaxY(int SampleNum = 0) const;
    void setMaxY(float value, int SampleNum = 0);
    float PosYStp(int SampleNum = 0) const;

    // Samples.
    static qint32 MaxSamples() { return Graph::MaxSamples; }
    static qint32 MaxEvents() { return Graph::MaxEvents; }
    DateValue valueX(int Index) const;
    void setValueX(int Index, const DateValue& time);
    float valueY(int Index, int Number) const;
    void setValueY(int Index, int Number, float value);
    qint16 SampleCount() const { return m.SampleCount; }
    void setSampleCount(qint16 count);

    // Events and the flag row (a series index at or past the number of series, callers use 1000).
    DateValue EventX(int GasNo, int Number) const;
    void setEventX(int GasNo, int Number, const DateValue& time);
    QString EventFlag(int SampleNum, int Index) const;
    void setEventFlag(int SampleNum, int Index, const QString& text);
    bool EventVisible(int SampleNum) const;
    void setEventVisible(int SampleNum, bool visible);
    qint16 EventCount(int GasNo) const;
    void setEventCount(int GasNo, qint16 count);

    // X window, titles, formats and colours.
    float MinX() const { return m.MinX; }
    void setMinX(float value) { m.MinX = value; }
    float MaxX() const { return m.MaxX; }
    void setMaxX(float value) { m.MaxX = value; }
    float PosXStp() const { return m.PosXStp; }
    QString FormatX() const { return m.FormatX; }
    void setFormatX(const QString& format) { m.FormatX = format; }
    QString ScaleXFormat() const { return m.FormatX; }
    void setScaleXFormat(const QString& format) { m.FormatX = format; }
    QString TitleTop() const { return m.TitleTop; }
    void setTitleTop(const QString& title) { m.TitleTop = title; }
    QString TitleBottom() const { return m.TitleBottom; }
    void setTitleBottom(const QString& title) { m.TitleBottom = title; }
    QColor ScaleColor() const { return m.ScaleColor; }
    void setScaleColor(const QColor& colour) { m.ScaleColor = colour; }
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& colour);
    QColor CursorColor() const { return m_cursorColor; }
    void setCursorColor(const QColor& colour);
    bool CursorVisible() const { return m_cursorVisible; }
    // 1 solid while the picture has the focus, 3 dotted otherwise.
    int CursorLineStyle() const;
    void setCursorVisible(bool visible);

    // Where and how the graph is drawn.
    PrintSurface* DrawObj() const { return m_drawObj; }
    void setDrawObj(PrintSurface* surface) { m_drawObj = surface; }
    float SetDrawLeft() const { return float(m.SetDrawLeft); }
    void setSetDrawLeft(float v) { m.SetDrawLeft = v; }
    float SetDrawTop() const { return float(m.SetDrawTop); }
    void setSetDrawTop(float v) { m.SetDrawTop = v; }
    float SetDrawWidth() const { return float(m.SetDrawWidth); }
    void setSetDrawWidth(float v) { m.SetDrawWidth = v; }
    float SetDrawHeight() const { return float(m.SetDrawHeight); }
    void setSetDrawHeight(float v) { m.SetDrawHeight = v; }
    float DrawLineWidth() const { return float(m.DrawLineWidth); }
    void setDrawLineWidth(float v) { m.DrawLineWidth = v; }
    float ScaleLineWidth() const { return float(m.ScaleLineWidth); }
    void setScaleLineWidth(float v) { m.ScaleLineWidth = v; }
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool on) { m_autoRedraw = on; }
    QFont Font() const;
    void setFont(const QFont& font);
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance);
    qint16 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint16 style);
    bool Enabled() const { return isEnabled(); }
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 pointer);
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QPixmap& icon);

    // Zoom: a factor above 1 shows SampleCount / Zoom samples with the scroll bar.
    qint16 Zoom() const { return m.Zoom; }
    void setZoom(qint16 zoom);

    // Drawing.
    void Refresh();
    void Cls();
    QPixmap Picture() const { return m_picture; }
    float CurrentX() const;
    float CurrentY() const;
    float TextWidth(const QString& s) const;
    float TextHeight(const QString& s) const;
    float xPos(float vals) const;
    float yPos(float vals, int SampleNum = 0) const;
    float xData(float vals) const;
    float yData(float vals, int SampleNum = 0) const;

    // The state behind the drawing and the cursor, for the window that shows it and for checks.
    const Graph::Model& Data() const { return m; }
    const Graph::CursorPlacement& Readout() const { return m_cursor; }
    QScrollBar* ScrollBar() const { return m_scroll; }
    QWidget* PictureBox() const;
    // Twips per screen pixel, normally the screen's own.
    void setScreenUnits(const Graph::ScreenUnits& units) { m_units = units; }

signals:
    // Raised before the control's own handling; a handler may change the arguments.
    void Click();
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GraphPicture;
    void PaintGraph();
    void DrawOn(PrintSurface& surface, bool onPicture, const PrintSurface& measure);
    void LayoutChildren();
    void PlaceCursor();
    void Measure(const std::function<void(const PrintSurface&)>& use) const;
    void OnScroll(int value);
    void OnKeyDown(qint16 keyCode, qint16 shift);
    void OnMouseDown(float x);
    double InnerWidth() const;
    double InnerHeight() const;
    double PictureWidth() const;
    double PictureHeight() const;
    void UpdateFrame();

    Graph::Model m;
    Graph::ScreenUnits m_units;
    Graph::CursorPlacement m_cursor;
    GraphPicture* m_pic;
    QScrollBar* m_scroll;
    QPixmap m_picture;
    mutable QPixmap m_measure;   // a device for text metrics of the picture's font
    PrintSurface* m_drawObj = nullptr;
    QColor m_backColor = Qt::white;
    QColor m_cursorColor = QColor(255, 0, 0);
    bool m_cursorVisible = true;
    bool m_autoRedraw = true;
    bool m_forceRedraw = false;
    double m_pictureX = 0, m_pictureY = 0;   // the picture's print position after the last drawing
    qint16 m_appearance = 1;
    qint16 m_borderStyle = 1;
    qint16 m_mousePointer = 0;
    QPixmap m_mouseIcon;
};
