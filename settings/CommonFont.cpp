/*
 * Turns the settings' common font into a QFont, and applies it over a control's font when the
 * common font has a name.
 */
#include "settings/CommonFont.h"

#include "core/Settings.h"
#include "core/SharedHelpers.h"

QFont CommonFont(const SettingsFont &f)
{
    QFont font(f.Name);
    // A size of 0 or less falls back to 9 points.
    font.setPointSizeF(f.Size > 0 ? f.Size : 9.0);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    return font;
}

QFont WithCommonFont(const QFont &controlFont)
{
    const SettingsFont &common = Globals::Settings.Font;
    QFont font = controlFont;
    // An empty common-font name leaves the control's font as it is.
    if (!common.Name.isEmpty())
        modMain::CopyFont(font, CommonFont(common));
    return font;
}
