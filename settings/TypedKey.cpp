/*
 * Sorts a key press into the four TypedKey kinds. Named keys are checked first: Tab, Backtab and
 * the modifier keys pass, and Backspace is Backspace. After that, any Ctrl, Alt or Meta
 * combination is Control, empty text passes, and anything else is a character.
 */
#include "settings/TypedKey.h"

#include <QKeyEvent>

TypedKey ClassifyKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return {TypedKey::Pass};
    case Qt::Key_Backspace:
        return {TypedKey::Backspace};
    default:
        break;
    }
    const QString text = key.text();
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {TypedKey::Control};
    if (text.isEmpty())
        return {TypedKey::Pass};
    // Text longer than one code unit, such as a surrogate pair, gets code -1.
    const int code = text.size() == 1 ? text.at(0).unicode() : -1;
    // Text of code 8 counts as a Backspace even though its key is not Qt::Key_Backspace.
    if (code == 8)
        return {TypedKey::Backspace};
    return {TypedKey::Character, code};
}
