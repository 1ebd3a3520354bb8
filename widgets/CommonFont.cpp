/*
 * Puts the settings' common font onto every child control of a window, or onto a single font,
 * through modMain::CopyFont.
 */
#include "widgets/CommonFont.h"

#include "core/Settings.h"
#include "core/SharedHelpers.h"

#include <QWidget>

void ApplyCommonFont(QWidget *window)
{
    QFont common = modMain::CommonFont();
    // With no font name set, the window's own family stands in the common font.
    if (Globals::Settings.Font.Name.isEmpty())
        common.setFamily(window->font().family());
    for (QWidget *control : window->findChildren<QWidget *>()) {
        QFont font = control->font();
        modMain::CopyFont(font, common);
        control->setFont(font);
    }
}

QFont WithCommonFont(const QFont &controlFont)
{
    QFont font = controlFont;
    if (!Globals::Settings.Font.Name.isEmpty())
        modMain::CopyFont(font, modMain::CommonFont());
    return font;
}
