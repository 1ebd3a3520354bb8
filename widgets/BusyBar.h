#pragma once

#include <QBasicTimer>
#include <QProgressBar>

// A progress bar whose busy state (range 0 to 0) is drawn here: a block that moves along the groove, one
// step every StepMilliseconds while the bar is shown. The style's own busy bar strokes wide anti-aliased
// stripes at its animation's frame rate, and a memory read that turns every few milliseconds waited for
// each of those frames. A bar with a range is the style's, as ever.
class BusyBar : public QProgressBar
{
  public:
    static constexpr int StepMilliseconds = 50;
    // Steps the block takes to cross the groove and leave it.
    static constexpr int Steps = 24;

    explicit BusyBar(QWidget *parent = nullptr);

    bool Busy() const { return minimum() == 0 && maximum() == 0; }
    // Moves the block one step on, as the timer does; only a busy bar asks to be drawn again.
    void Advance();
    // Where the block stands in the groove's width (it enters from the left, leaves on the right).
    QRect BlockRect() const;
    bool Stepping() const { return m_steps.isActive(); }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    int m_step = 0;
    QBasicTimer m_steps;
};
