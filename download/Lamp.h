#pragma once

#include <QColor>
#include <QWidget>

// A status lamp of the Download page: a circle with a fill and a border colour.
class Lamp : public QWidget
{
    Q_OBJECT
  public:
    explicit Lamp(QWidget *parent = nullptr);

    QColor BackColor() const { return m_fill; }
    void setBackColor(const QColor &colour);
    QColor BorderColor() const { return m_border; }
    void setBorderColor(const QColor &colour);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QColor m_fill{160, 160, 160};
    QColor m_border{128, 128, 128};
};

// A fill and a border colour that a lamp takes together.
struct LampColours {
    QColor fill;
    QColor border;
};

inline void SetLamp(Lamp *lamp, const LampColours &colours)
{
    lamp->setBackColor(colours.fill);
    lamp->setBorderColor(colours.border);
}
