#pragma once

#include <QByteArray>

#include <array>

// What the link knows about particular commands, in one place.
namespace CommandRules
{
// The commands that erase a logger of the instrument, and their polls: they go out only inside a
// clear that passed the clear's gate.
inline constexpr std::array<const char *, 4> EraseCommands{"XC,W", "XC,C", "XY,W", "XY,C"};

// The writes that start an operation on the instrument: a resend would start it twice, so they are
// never sent again (an erase is never resent either).
inline constexpr std::array<const char *, 5> NeverResentCommands{"UX,W", "XC,W", "XY,W", "SZ,W", "S1,W"};

// Whether a command text ("XC,W,") is one of `commands`.
template <std::size_t N> bool IsOneOf(const QByteArray &text, const std::array<const char *, N> &commands)
{
    for (const char *command : commands)
        if (text.startsWith(command))
            return true;
    return false;
}

inline bool IsErase(const QByteArray &text)
{
    return IsOneOf(text, EraseCommands);
}

inline bool IsNeverResent(const QByteArray &text)
{
    return IsOneOf(text, NeverResentCommands);
}
} // namespace CommandRules
