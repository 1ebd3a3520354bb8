#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as the settings file stores them: one integer R + G*256 + B*65536.
namespace Colour
{
constexpr qint32 rgb(int red, int green, int blue)
{
    return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
qint32 toColourInt(const QColor &colour);
// An invalid QColor for a value outside 0..0xFFFFFF (such as a platform system-colour index).
QColor fromColourInt(qint64 value);
} // namespace Colour
