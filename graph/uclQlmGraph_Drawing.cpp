// The graph control's paint routine, zoom, scrolling, keys and mouse.
#include "graph/uclQlmGraph.h"

#include "graph/GraphInput.h"
#include "graph/GraphLayout.h"
#include "graph/GraphPicture.h"
#include "graph/PainterSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

using namespace Graph;

// Refresh sets the force flag only for the length of this call, so PaintGraph renders even with
// AutoRedraw off, while later resizes and scrolls again follow AutoRedraw.
void uclQlmGraph::Refresh()
{
    m_forceRedraw = true;
    PaintGraph();
    m_forceRedraw = false;
}

// Renders the whole graph once; the picture keeps it until the next data change, resize or scroll.
void uclQlmGraph::PaintGraph()
{
    // With AutoRedraw off, only a Refresh in progress gets past here; the cached picture is left
    // as it was.
    if (!m_autoRedraw && !m_forceRedraw)
        return;
    // A draw width or height of zero is taken from the picture. Because it is only filled while
    // zero, the value then stays until a caller sets it again.
    if (m.SetDrawWidth == 0)
        m.SetDrawWidth = PictureWidth();
    if (m.SetDrawHeight == 0)
        m.SetDrawHeight = PictureHeight();
    // With no series or no samples, nothing is drawn and the old picture stays.
    if (m.SampleDataCount() <= 0 || m.SampleCount <= 0)
        return;
    // Lays out the children first, so the new pixmap takes the picture box's size after the scroll
    // bar has been shown or hidden.
    LayoutChildren();
    m_picture = QPixmap(m_pic->size());
    m_picture.fill(m_backColor);
    // When a caller's surface is set, the graph goes only to that surface, which also does the
    // measuring, and the picture is left as a blank of the back colour.
    if (m_drawObj) {
        DrawOn(*m_drawObj, false, *m_drawObj);
    } else {
        // The last two arguments are 1440 divided by twips per pixel, for example 1440 / 15 = 96.
        PainterSurface surface(&m_picture, 1440 / m_units.tppx, 1440 / m_units.tppy);
        surface.setIsPrinter(false);
        surface.setBackColor(m_backColor);
        surface.setFont(Font());
        DrawOn(surface, true, surface);
        // The print position is kept so that CurrentX and CurrentY can report it when no caller's
        // surface is set.
        m_pictureX = surface.CurrentX();
        m_pictureY = surface.CurrentY();
    }
    m_pic->update();
}

void uclQlmGraph::DrawOn(PrintSurface& surface, bool onPicture, const PrintSurface& measure)
{
    // CalcLayout fixes the plot area and scales first. A nonpositive XScale means there is no x
    // scale, so nothing is drawn. The cursor comes last and is placed with the measuring surface;
    // its placement is kept in m_cursor.
    CalcLayout(m, surface, onPicture, InnerWidth(), InnerHeight());
    if (m.XScale <= 0)
        return;
    DrawScales(m, surface, m_units);
    DrawSamples(m, surface);
    DrawEvents(m, surface, m_units);
    m_cursor = DrawCursor(m, measure, m_units);
}

void uclQlmGraph::Cls()
{
    // Blanks only the picture; the data, layout and cursor placement are left untouched.
    m_picture = QPixmap(m_pic->size());
    m_picture.fill(m_backColor);
    m_pic->update();
}

// Text metrics of the drawing surface: the caller's surface, else the picture's font on the screen.
void uclQlmGraph::Measure(const std::function<void(const PrintSurface&)>& use) const
{
    if (m_drawObj) {
        use(*m_drawObj);
        return;
    }
    // A temporary surface over the mutable m_measure pixmap, so the const text metrics can use the
    // picture's font.
    PainterSurface measure(&m_measure, 1440 / m_units.tppx, 1440 / m_units.tppy);
    measure.setFont(Font());
    use(measure);
}

// Moves the cursor and its readout over the picture without rendering the plot again.
void uclQlmGraph::PlaceCursor()
{
    // Recomputes only the cursor placement from CursorIndex and ReadoutOffset; the cached plot
    // pixmap is reused.
    Measure([this](const PrintSurface& surface) { m_cursor = DrawCursor(m, surface, m_units); });
    m_pic->update();
}

float uclQlmGraph::CurrentX() const
{
    return float(m_drawObj ? m_drawObj->CurrentX() : m_pictureX);
}

float uclQlmGraph::CurrentY() const
{
    return float(m_drawObj ? m_drawObj->CurrentY() : m_pictureY);
}

float uclQlmGraph::TextWidth(const QString& s) const
{
    double width = 0;
    Measure([&](const PrintSurface& surface) { width = surface.TextWidth(s); });
    return float(width);
}

float uclQlmGraph::TextHeight(const QString& s) const
{
    double height = 0;
    Measure([&](const PrintSurface& surface) { height = surface.TextHeight(s); });
    return float(height);
}

// ---- Zoom and scrolling ---------------------------------------------------------------------------

void uclQlmGraph::setZoom(qint16 zoom)
{
    // Example: n = 100, zoom 3 gives 33.3 samples a window, a range of 0 to RoundEven(65.7) = 66,
    // a page step of 32, and MaxX at sample 32.
    const int n = m.SampleCount;
    if (n < 2)
        return;
    // A factor below 1, or one that leaves two samples or fewer in the window, is not taken.
    if (zoom < 1 || n / double(zoom) <= 2)
        return;
    m.Zoom = zoom;
    m_scroll->setVisible(zoom > 1);
    LayoutChildren();
    const double perWindow = n / double(zoom);
    {
        // Only setting the value scrolls; a range that clamps the value on its way does not.
        const QSignalBlocker quiet(m_scroll);
        m_scroll->setRange(0, std::max(0, int(RoundEven(n - perWindow - 1))));
        m_scroll->setPageStep(int(RoundEven(perWindow - 1)));
        m_scroll->setSingleStep(1);
    }
    // If the value changes, scrolling to 0 renders once. Lines below then set the window to
    // samples 0 to RoundEven(perWindow - 1), one sample shorter than OnScroll gives for a value of
    // 0.
    m_scroll->setValue(0);
    m.MinX = 0;
    m.MaxX = float(m.Seconds(int(RoundEven(perWindow - 1))));
}

void uclQlmGraph::OnScroll(int value)
{
    const int n = m.SampleCount;
    if (n < 1)
        return;
    // The window's last sample is the value plus one window, clamped to the trend. Example: n =
    // 100, zoom 3, value 66 gives 99.3, so 99.
    const int last = std::clamp(int(RoundEven(n / double(m.Zoom) + value)), 0, n - 1);
    m.MinX = float(m.Seconds(std::clamp(value, 0, n - 1)));
    m.MaxX = float(m.Seconds(last));
    // Refresh renders even with AutoRedraw off.
    Refresh();
}

// ---- Keys and mouse -------------------------------------------------------------------------------

void uclQlmGraph::OnKeyDown(qint16 keyCode, qint16 shift)
{
    // Only bit 1 of the shift state counts, and it makes every move 10 instead of 1.
    const bool shifted = (shift & 1) != 0;
    const int n = m.SampleCount;
    const int c = int(m.CursorIndex);
    // Picture height in pixels. The readout offset is held within plus or minus this value, but it
    // is checked before the step, so one step may pass it.
    const double h = PictureHeight() / m_units.tppy;
    const int step = shifted ? 10 : 1;
    switch (keyCode) {
    case Graph::KeyLeft:
        // A shifted left press needs at least 10 to move, so the cursor never jumps from 9 to 0.
        // An unshifted press stops at 0.
        if (shifted ? c < 10 : c <= 0)
            return;
        m.CursorIndex = float(c - step);
        break;
    case Graph::KeyRight:
        // A shifted right press needs c + 10 < n - 1. With n = 20, 8 moves to 18 and 9 stays.
        if (shifted ? !(c < n - 11) : !(c < n - 1))
            return;
        m.CursorIndex = float(c + step);
        break;
    case Graph::KeyUp:
        if (!(m.ReadoutOffset > -h))
            return;
        m.ReadoutOffset -= float(step);
        break;
    case Graph::KeyDown:
        if (!(m.ReadoutOffset < h))
            return;
        m.ReadoutOffset += float(step);
        break;
    default:
        return;
    }
    // Any key not handled above returns before this point, so it does not redraw the cursor.
    PlaceCursor();
}

void uclQlmGraph::OnMouseDown(float x)
{
    // The press position in twips becomes a time through xData, and SampleIndexAt picks the
    // sample. An empty trend puts the cursor at 0.
    m.CursorIndex = m.SampleCount > 0 ? float(SampleIndexAt(m, Graph::xData(m, x))) : 0.0f;
    PlaceCursor();
}

bool uclQlmGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pic)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        qint16 code = VirtualKeyCode(key->key());
        qint16 shift = ShiftState(key->modifiers());
        // The signal comes before OnKeyDown and passes the code and shift by reference, so what
        // the handler leaves in them is what moves the cursor.
        emit KeyDown(code, shift);
        OnKeyDown(code, shift);
        // KeyPress is raised only for text whose first character is below 0x8000, so the value
        // stays positive in a qint16.
        if (!key->text().isEmpty() && key->text().at(0).unicode() < 0x8000) {
            qint16 ascii = qint16(key->text().at(0).unicode());
            emit KeyPress(ascii);
        }
        // Key events are consumed here. Mouse and focus events return false, so the picture still
        // receives them.
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        qint16 code = VirtualKeyCode(key->key());
        qint16 shift = ShiftState(key->modifiers());
        emit KeyUp(code, shift);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move reports the buttons held down, and a press or release reports the button that
        // changed.
        qint16 button = ButtonCode(event->type() == QEvent::MouseMove ? mouse->buttons() : mouse->button());
        qint16 shift = ShiftState(mouse->modifiers());
        // Positions are sent in twips, which is the unit that OnMouseDown and xData expect.
        float x = float(mouse->position().x() * m_units.tppx);
        float y = float(mouse->position().y() * m_units.tppy);
        if (event->type() == QEvent::MouseButtonPress) {
            emit MouseDown(button, shift, x, y);
            OnMouseDown(x);
        } else if (event->type() == QEvent::MouseMove) {
            emit MouseMove(button, shift, x, y);
        } else {
            emit MouseUp(button, shift, x, y);
            // Click follows every release, after MouseUp.
            emit Click();
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        emit DblClick();
        return false;
    case QEvent::FocusIn:
        // Focus sets only whether the cursor line is solid (style 1) or dotted (style 3).
        m_pic->setCursorSolid(true);
        return false;
    case QEvent::FocusOut:
        m_pic->setCursorSolid(false);
        return false;
    default:
        return false;
    }
}
