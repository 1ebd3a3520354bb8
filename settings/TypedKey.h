#pragma once

class QKeyEvent;

// What a key press is to a box that filters typed characters: keys that type nothing pass untouched
// (cursor, delete, modifiers, Tab), Backspace always passes, a control combination (the clipboard
// keys among them) types a control character that no rule takes, and a character is checked by the
// box's rule.
struct TypedKey {
    enum Kind { Pass, Backspace, Control, Character };
    Kind kind = Pass;
    int code = 0; // the character's code for Character
};

TypedKey ClassifyKey(const QKeyEvent &key);
