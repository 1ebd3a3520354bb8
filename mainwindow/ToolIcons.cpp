/*
 * Loads tool-bar icons and the splash picture from Qt resources under :/icons; icon file names
 * follow the Kind enum's order.
 */
#include "mainwindow/ToolIcons.h"

#include <QString>

namespace ToolIcons
{

QIcon Icon(Kind kind)
{
    static const char *const files[] = {"download", "instrument", "data", "calibration", "settings", "exit"};
    return QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(files[kind])));
}

QPixmap ProductPicture()
{
    return QPixmap(QStringLiteral(":/icons/product.png"));
}

} // namespace ToolIcons
