#pragma once

#include <QString>

// The line filter of the event and history text lines.
namespace TextLines
{
// The text without the characters whose code is below 32 or above 126.
inline QString FilterPrintable(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            kept.append(c);
    }
    return kept;
}
} // namespace TextLines
