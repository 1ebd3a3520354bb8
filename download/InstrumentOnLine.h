#pragma once

#include <QString>

#include <optional>

class uclTnif;

// Which instrument is on the line: the serial number it answers when asked now, nothing when none answers.
// The link sees no change when another instrument answers on the same line without a drop, so every step
// that must reach the instrument it read (a memory read, a clear, an Update, the read itself) asks this
// right before it acts.
std::optional<QString> InstrumentOnLine(uclTnif &link);
