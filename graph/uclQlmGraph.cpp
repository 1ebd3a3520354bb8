/*
 * Implements the graph control: a frame holding the graph model m, a picture child that shows the
 * cached rendering and the cursor, and a horizontal scroll bar laid out only while zoomed. The
 * property accessors read and write the model directly and check each index first: an index out of
 * range reads back as an empty or zero value, and a write to it is ignored. Load replaces the
 * whole model from a setup, and the geometry methods turn the children's pixel sizes into twips
 * with the screen's twips per pixel.
 */
#include "graph/uclQlmGraph.h"

#include "core/Numbers.h"
#include "core/Twips.h"
#include "graph/GraphInput.h"
#include "graph/GraphLayout.h"
#include "graph/GraphPicture.h"
#include "graph/PainterSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

using namespace Graph;

namespace {
// At 15 twips a pixel the gap is 4 pixels.
constexpr double ScrollGap = 60;   // twips between the picture and the scroll bar

bool IsSample(int index)
{
    // Sample numbers run from 0 to MaxSamples inclusive.
    return index >= 0 && index <= Graph::MaxSamples;
}

bool IsEventSlot(int index)
{
    return index >= 0 && index < EventSlots;
}

// Nothing when the seconds do not fit 32 bits (a time set before sample 0 has one): the entry then
// keeps the seconds it had.
std::optional<qint32> SecondsBetween(const DateValue& origin, const DateValue& time)
{
    return Numbers::toInt32((time.value() - origin.value()) * 86400.0);
}
} // namespace

uclQlmGraph::uclQlmGraph(QWidget* parent)
    : QFrame(parent), m_pic(new GraphPicture(this)), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    // Twips per pixel are taken from the screen's DPI in each direction.
    m_units = ScreenUnits{Twips::perPixel(Twips::screenDpiX()), Twips::perPixel(Twips::screenDpiY())};
    m_measure = QPixmap(1, 1);
    // The graph takes the room its window leaves it, and gives room up to captions above it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The control receives the picture's events through its event filter before the picture does.
    m_pic->installEventFilter(this);
    // The scroll bar stays hidden until it is needed; its moves reach OnScroll.
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, &uclQlmGraph::OnScroll);
    UpdateFrame();
    LayoutChildren();
}

uclQlmGraph::~uclQlmGraph() = default;

QWidget* uclQlmGraph::PictureBox() const
{
    return m_pic;
}

void uclQlmGraph::Load(const Graph::Setup& setup)
{
    Graph::Load(m, setup);
    // Graph::Load does not read cursorVisible, so the control takes it here.
    m_cursorVisible = setup.cursorVisible;
    QFont bold = Font();
    bold.setBold(true);
    setFont(bold);
    // Graph::Load reset the zoom to 1, so the scroll bar is hidden and LayoutChildren gives the
    // picture the full height before Refresh draws.
    m_scroll->hide();
    LayoutChildren();
    Refresh();
}

// ---- Series ---------------------------------------------------------------------------------------

qint16 uclQlmGraph::AddSample(const QString& Names, const QColor& Colors, const QString& Formats, float FullScale)
{
    // The first series takes element 0 while its name is empty; each later series takes the spare
    // last element, and a new spare is appended. After Clear (two elements) the first call returns
    // 0, and the second returns 1 and grows the lists to three.
    std::size_t index = 0;
    if (!m.series[0].Name.isEmpty()) {
        index = m.series.size() - 1;   // the spare element becomes the new series
        m.series.emplace_back();
        m.events.emplace_back();
    }
    Series& s = m.series[index];
    s.Name = Names;
    s.Colour = Colors;
    s.Visible = true;
    s.FullScale = FullScale;
    // An empty format keeps the element's current format.
    if (!Formats.isEmpty())
        s.FormatY = Formats;
    m.events[index].MarksVisible = false;
    return qint16(index);
}

void uclQlmGraph::Clear()
{
    // Back to two empty elements; sample times, the X window, the zoom and flag visibility stay as
    // they are.
    m.series.assign(2, Series{});
    m.events.assign(2, EventList{});
    m.SampleCount = 0;
    m.CursorIndex = 0;
    m.ReadoutOffset = 0;
    for (int i = 0; i < Graph::MaxEvents; ++i)
        m.flags.Texts[std::size_t(i)].clear();
}

bool uclQlmGraph::SampleVisible(int SampleNum) const
{
    // Reads here accept any index that IsElement accepts, while the setter below accepts only
    // those that IsSeries accepts.
    return m.IsElement(SampleNum) && m.series[std::size_t(SampleNum)].Visible;
}

void uclQlmGraph::setSampleVisible(int SampleNum, bool visible)
{
    if (m.IsSeries(SampleNum))
        m.series[std::size_t(SampleNum)].Visible = visible;
}

QString uclQlmGraph::ValueName(int Index) const
{
    return m.IsSeries(Index) ? m.series[std::size_t(Index)].Name : QString();
}

void uclQlmGraph::setValueName(int Index, const QString& name)
{
    if (m.IsSeries(Index))
        m.series[std::size_t(Index)].Name = name;
}

QColor uclQlmGraph::ValueColor(int Index) const
{
    // An unknown series reads as black.
    return m.IsSeries(Index) ? m.series[std::size_t(Index)].Colour : QColor(0, 0, 0);
}

void uclQlmGraph::setValueColor(int Index, const QColor& colour)
{
    if (m.IsSeries(Index))
        m.series[std::size_t(Index)].Colour = colour;
}

QString uclQlmGraph::FormatY(int SampleNum) const
{
    return m.IsElement(SampleNum) ? m.series[std::size_t(SampleNum)].FormatY : QString();
}

void uclQlmGraph::setFormatY(const QString& format, int SampleNum)
{
    if (m.IsElement(SampleNum))
        m.series[std::size_t(SampleNum)].FormatY = format;
}

float uclQlmGraph::MinY(int SampleNum) const
{
    return m.IsElement(SampleNum) ? m.series[std::size_t(SampleNum)].MinY : 0.0f;
}

void uclQlmGraph::setMinY(float value, int SampleNum)
{
    if (m.IsSeries(SampleNum))
        m.series[std::size_t(SampleNum)].MinY = value;
}

float uclQlmGraph::MaxY(int SampleNum) const
{
    return m.IsElement(SampleNum) ? m.series[std::size_t(SampleNum)].MaxY : 0.0f;
}

void uclQlmGraph::setMaxY(float value, int SampleNum)
{
    if (m.IsSeries(SampleNum))
        m.series[std::size_t(SampleNum)].MaxY = value;
}

float uclQlmGraph::PosYStp(int SampleNum) const
{
    return m.IsElement(SampleNum) ? m.series[std::size_t(SampleNum)].PosYStp : 0.0f;
}

// ---- Samples --------------------------------------------------------------------------------------

DateValue uclQlmGraph::valueX(int Index) const
{
    return IsSample(Index) ? m.times[std::size_t(Index)].Time : DateValue();
}

void uclQlmGraph::setValueX(int Index, const DateValue& time)
{
    // Seconds are counted from sample 0's time, so sample 0 should be set before the others.
    SetSampleTime(m, Index, time);
}

float uclQlmGraph::valueY(int Index, int Number) const
{
    // Reads ignore SampleCount and LastIndex: any sample slot in range returns its stored value.
    if (!m.IsElement(Index) || !IsSample(Number))
        return 0.0f;
    return m.series[std::size_t(Index)].Values[std::size_t(Number)];
}

void uclQlmGraph::setValueY(int Index, int Number, float value)
{
    if (!m.IsSeries(Index) || !IsSample(Number))
        return;
    Series& s = m.series[std::size_t(Index)];
    s.Values[std::size_t(Number)] = value;
    // LastIndex only grows: writing sample 7 after sample 9 keeps 9.
    if (s.LastIndex < Number)
        s.LastIndex = qint16(Number);
}

// A count past the sample slots would send the drawing past the end of the samples.
void uclQlmGraph::setSampleCount(qint16 count)
{
    // A negative count becomes 0.
    m.SampleCount = std::clamp<qint16>(count, 0, qint16(SampleSlots));
}

// ---- Events and flags -----------------------------------------------------------------------------

DateValue uclQlmGraph::EventX(int GasNo, int Number) const
{
    if (!m.IsElement(GasNo) || !IsEventSlot(Number))
        return DateValue();
    return m.events[std::size_t(GasNo)].Entries[std::size_t(Number)].Time;
}

void uclQlmGraph::setEventX(int GasNo, int Number, const DateValue& time)
{
    if (!m.IsElement(GasNo) || Number < 0 || Number >= Graph::MaxEvents)
        return;
    EventList& list = m.events[std::size_t(GasNo)];
    TimeEntry& entry = list.Entries[std::size_t(Number)];
    entry.Time = time;
    if (RoundEven(m.times[0].Time.value()) == 0) {   // no sample time loaded yet
        // With no sample time the entry keeps its time but gets 0 seconds, and the event count is
        // left alone.
        entry.Seconds = 0;
        return;
    }
    const auto seconds = SecondsBetween(m.times[0].Time, time);
    // A time too far from sample 0 for 32 bits keeps the entry's old seconds and leaves the count
    // unchanged.
    if (!seconds)
        return;
    entry.Seconds = *seconds;
    // EventCount becomes the highest event number set, not a tally: setting events 0 and 5 gives
    // 5.
    if (list.EventCount < Number)
        list.EventCount = qint16(Number);
}

QString uclQlmGraph::EventFlag(int SampleNum, int Index) const
{
    if (!IsEventSlot(Index) || SampleNum < 0)
        return QString();
    // An index that IsSeries accepts addresses that series' event names; any other non-negative
    // index addresses the shared flag row.
    if (m.IsSeries(SampleNum))
        return m.events[std::size_t(SampleNum)].EventNames[std::size_t(Index)];
    return m.flags.Texts[std::size_t(Index)];
}

void uclQlmGraph::setEventFlag(int SampleNum, int Index, const QString& text)
{
    if (Index < 0 || Index >= Graph::MaxEvents || SampleNum < 0)
        return;
    if (m.IsSeries(SampleNum))
        m.events[std::size_t(SampleNum)].EventNames[std::size_t(Index)] = text;
    else
        m.flags.Texts[std::size_t(Index)] = text;
}

bool uclQlmGraph::EventVisible(int SampleNum) const
{
    if (SampleNum < 0)
        return false;
    // A series index gives that series' marks; any other non-negative index gives the flag row's
    // visibility.
    return m.IsSeries(SampleNum) ? m.events[std::size_t(SampleNum)].MarksVisible : m.flags.Visible;
}

void uclQlmGraph::setEventVisible(int SampleNum, bool visible)
{
    if (SampleNum < 0)
        return;
    if (m.IsSeries(SampleNum))
        m.events[std::size_t(SampleNum)].MarksVisible = visible;
    else
        m.flags.Visible = visible;
}

qint16 uclQlmGraph::EventCount(int GasNo) const
{
    return m.IsElement(GasNo) ? m.events[std::size_t(GasNo)].EventCount : qint16(0);
}

void uclQlmGraph::setEventCount(int GasNo, qint16 count)
{
    // The count is stored as given, without checking it against the event slots.
    if (m.IsElement(GasNo))
        m.events[std::size_t(GasNo)].EventCount = count;
}

// ---- Appearance -----------------------------------------------------------------------------------

void uclQlmGraph::setBackColor(const QColor& colour)
{
    m_backColor = colour;
    m_pic->update();
}

void uclQlmGraph::setCursorColor(const QColor& colour)
{
    m_cursorColor = colour;
    m_pic->update();
}

int uclQlmGraph::CursorLineStyle() const
{
    // 1 stands for the solid line and 3 for the dotted one the picture draws otherwise.
    return m_pic->CursorSolid() ? 1 : 3;
}

void uclQlmGraph::setCursorVisible(bool visible)
{
    m_cursorVisible = visible;
    m_pic->update();
}

QFont uclQlmGraph::Font() const
{
    // The font lives on the picture, which draws the readout text with it.
    return m_pic->font();
}

void uclQlmGraph::setFont(const QFont& font)
{
    m_pic->setFont(font);
}

void uclQlmGraph::setAppearance(qint16 appearance)
{
    m_appearance = appearance;
    UpdateFrame();
}

void uclQlmGraph::setBorderStyle(qint16 style)
{
    m_borderStyle = style;
    UpdateFrame();
}

void uclQlmGraph::UpdateFrame()
{
    // Border style 0 removes the frame; otherwise appearance 1 gives a sunken panel and any other
    // value a plain box.
    if (m_borderStyle == 0)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(m_appearance == 1 ? (QFrame::Panel | QFrame::Sunken) : (QFrame::Box | QFrame::Plain));
    // A frame change alters the contents rectangle, so the children are placed again.
    LayoutChildren();
}

void uclQlmGraph::setMousePointer(qint16 pointer)
{
    m_mousePointer = pointer;
    // Pointer codes 2, 3, 11 and 99 give the cross, I-beam, wait and custom icon cursors (an arrow
    // when no icon is set); any other code restores the default cursor.
    switch (pointer) {
    case 2: m_pic->setCursor(Qt::CrossCursor); break;
    case 3: m_pic->setCursor(Qt::IBeamCursor); break;
    case 11: m_pic->setCursor(Qt::WaitCursor); break;
    case 99: m_pic->setCursor(m_mouseIcon.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(m_mouseIcon)); break;
    default: m_pic->unsetCursor(); break;
    }
}

void uclQlmGraph::setMouseIcon(const QPixmap& icon)
{
    m_mouseIcon = icon;
    // A new icon takes effect at once only while the custom pointer is in use.
    if (m_mousePointer == 99)
        setMousePointer(99);
}

// ---- Geometry -------------------------------------------------------------------------------------

double uclQlmGraph::InnerWidth() const
{
    // Contents pixels times twips per pixel: 800 pixels at 15 twips each give 12000 twips.
    return contentsRect().width() * m_units.tppx;
}

double uclQlmGraph::InnerHeight() const
{
    return contentsRect().height() * m_units.tppy;
}

double uclQlmGraph::PictureWidth() const
{
    return m_pic->width() * m_units.tppx;
}

double uclQlmGraph::PictureHeight() const
{
    return m_pic->height() * m_units.tppy;
}

// The picture fills the control; a shown scroll bar sits under it, 60 twips below.
void uclQlmGraph::LayoutChildren()
{
    const QRect inner = contentsRect();
    int height = inner.height();
    // While zoomed, the bar sits at the bottom of the contents, and the picture loses the bar's
    // height plus the gap in pixels; when not zoomed, the picture takes the full height and the
    // bar's geometry is left as it was.
    if (m.Zoom > 1) {
        const int bar = m_scroll->sizeHint().height();
        height -= bar + qRound(ScrollGap / m_units.tppy);
        m_scroll->setGeometry(inner.left(), inner.bottom() + 1 - bar, inner.width(), bar);
    }
    // At least one pixel high, so even a tiny control keeps a picture.
    m_pic->setGeometry(inner.left(), inner.top(), inner.width(), std::max(height, 1));
}

void uclQlmGraph::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutChildren();
    // The cached rendering is drawn again for the new picture size.
    PaintGraph();
}

float uclQlmGraph::xPos(float vals) const
{
    return Graph::xPos(m, vals);
}

float uclQlmGraph::yPos(float vals, int SampleNum) const
{
    // Series indexes are checked here; xPos has no index to check.
    return m.IsElement(SampleNum) ? Graph::yPos(m, vals, SampleNum) : 0.0f;
}

float uclQlmGraph::xData(float vals) const
{
    return Graph::xData(m, vals);
}

float uclQlmGraph::yData(float vals, int SampleNum) const
{
    return m.IsElement(SampleNum) ? Graph::yData(m, vals, SampleNum) : 0.0f;
}
