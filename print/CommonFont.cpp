/*
 * Copies the settings' common font onto every descendant control of a window but not onto the
 * window itself. An empty face keeps the window's family, and a size of 0 or less becomes 9
 * points.
 */
#include "print/CommonFont.h"

#include "core/Settings.h"
#include "core/SharedHelpers.h"

void ApplyCommonFont(QWidget *window)
{
    const SettingsFont &f = Globals::Settings.Font;
    QFont common(f.Name.isEmpty() ? window->font().family() : f.Name);
    common.setPointSizeF(f.Size > 0 ? f.Size : 9.0);
    common.setBold(f.Bold);
    common.setItalic(f.Italic);
    common.setUnderline(f.Underline);
    for (QWidget *control : window->findChildren<QWidget *>()) {
        QFont font = control->font();
        modMain::CopyFont(font, common);
        control->setFont(font);
    }
}
