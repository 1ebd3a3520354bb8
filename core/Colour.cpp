/*
 * Converts a QColor to and from the settings' packed R + G*256 + B*65536 integer, giving an
 * invalid colour when out of range.
 */
#include "core/Colour.h"

namespace Colour
{
qint32 toColourInt(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return rgb(c.red(), c.green(), c.blue());
}

QColor fromColourInt(qint64 value)
{
    if (value < 0 || value > 0xFFFFFF)
        return QColor();
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
} // namespace Colour
