/*
 * Maps a gas state code to its cell colour and decides which event codes a trend table keeps.
 */
#include "core/GasStates.h"

QColor GetStatusColor(int code, const QColor &currentColour)
{
    // Codes 0 and -101 show grey only over a cell that already has a colour; over none they stay
    // uncoloured.
    if (code == 0 || code == -101)
        return currentColour.isValid() ? QColor(192, 192, 192) : QColor();
    switch (code) {
    case -102:
        return QColor(64, 192, 128);
    case -103:
        return QColor(255, 128, 0);
    case -104:
        return QColor(255, 0, 0);
    case -105:
        return QColor(255, 192, 192);
    case -106:
        return QColor(192, 128, 192);
    case -107:
        return QColor(255, 64, 64);
    default:
        break;
    }
    // Two grey ranges come first, then -197 to -193 in 160,160,0; any other code keeps no colour.
    if ((code >= -136 && code <= -130) || (code >= -157 && code <= -150))
        return QColor(128, 128, 128);
    if (code >= -197 && code <= -193)
        return QColor(160, 160, 0);
    return QColor();
}

bool fix001(int code, int count)
{
    switch (code) {
    case -132:
        // Kept only on the first data row.
        return count == 0;
    case -150:
    case -151:
    case -153:
    case -154:
    case -155:
    case -156:
    case -157:
        // -152 is not listed, so it is kept.
        return false;
    default:
        return true;
    }
}
