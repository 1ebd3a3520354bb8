/*
 * Draws a busy progress bar (range 0 to 0) as a block moved by a timer. The timer runs only while
 * the bar is shown. Each tick advances m_step modulo Steps and repaints. paintEvent draws the
 * empty groove, then fills BlockRect with the highlight. A bar with a range is drawn by
 * QProgressBar.
 */
#include "widgets/BusyBar.h"

#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QTimerEvent>

namespace
{
// The block's width in the groove's.
constexpr int BlockShare = 4;
// The groove's edge the block keeps inside.
constexpr int GrooveMargin = 2;
} // namespace

BusyBar::BusyBar(QWidget *parent) : QProgressBar(parent) {}

void BusyBar::Advance()
{
    m_step = (m_step + 1) % Steps;
    if (Busy())
        update();
}

QRect BusyBar::BlockRect() const
{
    const QRect inside = rect().adjusted(GrooveMargin, GrooveMargin, -GrooveMargin, -GrooveMargin);
    const int block = qMax(1, inside.width() / BlockShare);
    // From wholly left of the groove to wholly right of it, clipped to the groove.
    const int travel = inside.width() + block;
    // Step 0 puts the block wholly left of the groove (clipped to empty) and step Steps-1 wholly
    // right. For a bar 300 pixels wide: inside is 296, the block 74, travel 370, so step 12 gives
    // 2 - 74 + 370*12/23 = 121.
    const int left = inside.left() - block + travel * m_step / (Steps - 1);
    return QRect(left, inside.top(), block, inside.height()).intersected(inside);
}

void BusyBar::paintEvent(QPaintEvent *event)
{
    if (!Busy()) {
        QProgressBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionProgressBar groove;
    initStyleOption(&groove);
    // A range of 0 to 1 at progress 0 keeps the groove's option out of the busy state.
    groove.minimum = 0;
    groove.maximum = 1;
    groove.progress = 0;
    groove.textVisible = false;
    style()->drawControl(QStyle::CE_ProgressBarGroove, &groove, &painter, this);
    const QRect block = BlockRect();
    if (!block.isEmpty())
        painter.fillRect(block, palette().brush(QPalette::Highlight));
}

void BusyBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_steps.timerId()) {
        QProgressBar::timerEvent(event);
        return;
    }
    Advance();
}

void BusyBar::showEvent(QShowEvent *event)
{
    QProgressBar::showEvent(event);
    m_steps.start(StepMilliseconds, this);
}

void BusyBar::hideEvent(QHideEvent *event)
{
    m_steps.stop();
    QProgressBar::hideEvent(event);
}
