#include "testsupport/ButtonMeasure.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace ButtonMeasure
{
namespace
{
// Contents this wide are past any least width a style gives, so what it adds is its room alone.
constexpr int Wide = 100000;

QSize TextSize(const QAbstractButton *b)
{
    return b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
}

int PushButtonWidth(const QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->autoDefault() || b->isDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    int contents = TextSize(b).width();
    if (!b->icon().isNull())
        contents += b->iconSize().width() + (b->text().isEmpty() ? 0 : 4); // QPushButton's own spacing
    const int room = b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(Wide, TextSize(b).height()), b)
                         .width() - Wide;
    return contents + room;
}

} // namespace

int ContentsWidth(const QPushButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    if (button->autoDefault() || button->isDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
}

int CaptionWidth(const QAbstractButton *button)
{
    return TextSize(button).width();
}

int WidthFor(const QAbstractButton *button)
{
    if (const auto *push = qobject_cast<const QPushButton *>(button))
        return PushButtonWidth(push);
    // A tool button's size hint is its contents and the style's room (CT_ToolButton), with no least width.
    return button->sizeHint().width();
}
} // namespace ButtonMeasure
