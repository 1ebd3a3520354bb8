#include "widgets/ButtonCaption.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace ButtonCaption
{
int Room(const QPushButton *button)
{
    // Contents this wide are past any least width the style gives, so what it adds is its room alone.
    constexpr int wide = 100000;
    QStyleOptionButton option;
    option.initFrom(button);
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(wide, 0), button).width() - wide;
}

int WidthFor(const QPushButton *button)
{
    int contents = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    if (!button->icon().isNull())
        contents += button->iconSize().width() + (button->text().isEmpty() ? 0 : 4); // QPushButton's spacing
    return contents + Room(button);
}
} // namespace ButtonCaption
