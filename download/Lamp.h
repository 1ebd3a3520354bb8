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

// The status lamps' colours: lit, off and in error.
namespace LampColour
{
inline const LampColours Lit{QColor(0, 255, 0), QColor(0, 192, 0)};
inline const LampColours Off{QColor(160, 160, 160), QColor(128, 128, 128)};
inline const LampColours Error{QColor(254, 0, 0), QColor(192, 0, 0)};
} // namespace LampColour

inline void SetLamp(Lamp *lamp, const LampColours &colours)
{
    lamp->setBackColor(colours.fill);
    lamp->setBorderColor(colours.border);
}
