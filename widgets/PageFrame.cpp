/*
 * Names the page frame and gives it the caption style; FitRows moves value boxes to the right of
 * their widest caption.
 */
#include "widgets/PageFrame.h"

PageFrame::PageFrame(int index, QWidget *parent) : QGroupBox(parent), m_index(index)
{
    setObjectName(N("fraMenu", index));
    FrameCaptionStyle::Apply(this);
}

QString PageFrame::N(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void PageFrame::FitRows(FormGeometry &geometry, const QStringList &captions, const QStringList &boxes,
                        const std::function<double(const QString &)> &captionWidth) const
{
    // Example: a caption at L 120 with text 1900 twips wide gets a width of at least 1930 and a
    // reach of 2080; a box at L 2000, W 3000 moves to L 2080, W 2920, and its right edge stays at
    // 5000.
    double reach = 0;
    for (const QString &caption : captions) {
        TwipsRect &c = geometry[caption];
        c.W = qMax(m_design.value(caption).W, captionWidth(caption) + 30);
        reach = qMax(reach, c.L + captionWidth(caption) + 60);
    }
    for (const QString &box : boxes) {
        const TwipsRect design = m_design.value(box);
        const double right = design.L + design.W;
        TwipsRect &b = geometry[box];
        b.L = qMax(design.L, qMin(reach, right - 600)); // a box stays at least 600 twips wide
        b.W = right - b.L;
    }
}
