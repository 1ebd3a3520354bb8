/*
 * Measures push buttons and tool buttons from the style's own geometry and font metrics, for tests
 * that check captions show whole.
 */
#include "testsupport/ButtonMeasure.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

namespace ButtonMeasure
{
int ContentsWidth(const QPushButton *button)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    // The default-button feature makes the contents rectangle leave room for the ring, as it does
    // when the button is drawn.
    if (button->autoDefault() || button->isDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
}

int LabelWidth(const QPushButton *button)
{
    const int caption = CaptionWidth(button);
    if (button->icon().isNull())
        return caption;
    // The 4-pixel gap comes only when there is a caption after the icon.
    return button->iconSize().width() + (button->text().isEmpty() ? 0 : 4 + caption);
}

int CaptionWidth(const QAbstractButton *button)
{
    // With TextShowMnemonic an "&" that marks a shortcut is not counted as a character.
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
}

int ToolButtonWidth(const QToolButton *button)
{
    return button->sizeHint().width();
}
} // namespace ButtonMeasure
