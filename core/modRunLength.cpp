/*
 * Decodes run-length text one character at a time. Codes 32-47 add a mapped byte, pairs of codes
 * 48-63 add two digits, and codes 64-127 set how often the next word repeats. Digits collect in a
 * word that is written out, repeated, once it holds four, and then the count goes back to 1.
 */
#include "core/modRunLength.h"

namespace
{

bool IsDigitCode(int code)
{
    return code >= 48 && code <= 63;
}

bool IsCountCode(int code)
{
    return code >= 64 && code <= 127;
}

} // namespace

QString modRunLength::ShortByteCode(QChar c)
{
    switch (c.unicode()) {
    case u'!':
        return QStringLiteral("00");
    case u'"':
        return QStringLiteral("FF");
    case u'#':
        return QStringLiteral("D1");
    case u'$':
        return QStringLiteral("01");
    case u'%':
        return QStringLiteral("02");
    case u'&':
        return QStringLiteral("03");
    case u'\'':
        return QStringLiteral("FE");
    default:
        return QString();
    }
}

QString modRunLength::DecodeRunLength(const QString &text)
{
    QString out;
    QString word;
    int repeat = 1;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const int code = text.at(i).unicode();
        // At the end, -1 matches neither digit codes nor count codes, so a trailing digit or count
        // character stands alone.
        const int next = i + 1 < n ? text.at(i + 1).unicode() : -1;
        if (code >= 32 && code <= 47) {
            word += ShortByteCode(text.at(i));
        } else if (IsDigitCode(code)) {
            // Two digit characters make one byte; a lone one adds nothing.
            if (!IsDigitCode(next))
                continue;
            word += QChar(u"0123456789ABCDEF"[code - 48]);
            word += QChar(u"0123456789ABCDEF"[next - 48]);
            ++i;
        } else if (IsCountCode(code)) {
            if (IsCountCode(next)) {
                repeat = (code - 64) * 64 + (next - 64);
                ++i;
            } else {
                // A single count character can give 0, as "@" does, and that drops the next word
                // entirely.
                repeat = code - 64;
            }
        }
        // Each step adds exactly two digits, so the word holds four when it is flushed.
        if (word.size() >= 4) {
            for (int r = 0; r < repeat; ++r)
                out += word;
            word.clear();
            repeat = 1;
        }
    }
    return out;
}
