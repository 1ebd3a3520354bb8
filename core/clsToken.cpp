/*
 * Implements the splitter: setSource stores the line and runs tokenize, which walks it one
 * character at a time. For each character, classOf says which set it belongs to, and plain text
 * gathers in a pending buffer until a delimiter, a closing quote or the end of the line hands it
 * to store. store writes through setTokens and counts the token only when the write succeeds, so a
 * full table stops the split with false. The three character sets are fixed arrays filled by add,
 * and only their counted entries of exactly one character are matched.
 */
#include "core/clsToken.h"

void clsToken::add(CharSet &set, const QString &c)
{
    if (set.count < SetSize)
        set.entries[set.count++] = c;
}

QString clsToken::entry(const CharSet &set, int index)
{
    return index >= 0 && index < set.count ? set.entries[index] : QString();
}

void clsToken::replace(CharSet &set, int index, const QString &value)
{
    if (index >= 0 && index < SetSize)
        set.entries[index] = value;
}

bool clsToken::inSet(const CharSet &set, QChar c)
{
    for (int i = 0; i < set.count; ++i) {
        // Only one-character entries can match; a longer entry such as "ab" is kept in the set but
        // never classifies anything.
        if (set.entries[i].size() == 1 && set.entries[i].at(0) == c)
            return true;
    }
    return false;
}

// A character in several sets counts as comment before quote before delimiter.
clsToken::CharClass clsToken::classOf(QChar c) const
{
    if (inSet(m_comments, c))
        return CharClass::Comment;
    if (inSet(m_quotes, c))
        return CharClass::Quote;
    if (inSet(m_delimiters, c))
        return CharClass::Delimiter;
    return CharClass::Plain;
}

QString clsToken::Tokens(int IndexNo) const
{
    // The bound stops one short of TokenSlots, so index 50 reads empty even after setTokens(50,
    // ...) has written it.
    return IndexNo >= 0 && IndexNo < TokenSlots - 1 ? m_tokens[IndexNo] : QString();
}

bool clsToken::setTokens(int IndexNo, const QString &vData)
{
    if (IndexNo < 0 || IndexNo >= TokenSlots)
        return false;
    m_tokens[IndexNo] = vData;
    return true;
}

bool clsToken::setSource(const QString &vData)
{
    m_source = vData;
    return tokenize();
}

bool clsToken::store(const QString &token)
{
    if (!setTokens(m_tokenCount, token))
        return false;
    ++m_tokenCount;
    return true;
}

bool clsToken::tokenize()
{
    m_tokenCount = 0;
    QString pending;
    bool inQuotes = false;
    for (qsizetype i = 0; i < m_source.size(); ++i) {
        const QChar c = m_source.at(i);
        switch (classOf(c)) {
        case CharClass::Delimiter:
            if (inQuotes) {
                pending += c;
            } else {
                if (!pending.isEmpty() && !store(pending))
                    return false;
                pending.clear();
            }
            break;
        case CharClass::Quote:
            // A closing quote stores pending even when it is empty, so '' yields an empty token;
            // an opening quote stores nothing.
            if (inQuotes && !store(pending))
                return false;
            // Text gathered before an opening quote is dropped, not stored.
            pending.clear();
            inQuotes = !inQuotes;
            break;
        case CharClass::Comment:
            if (inQuotes) {
                pending += c;
                break;
            }
            // The remark goes into the next free entry without counting as a token.
            return setTokens(m_tokenCount, m_source.mid(i + 1));
        case CharClass::Plain:
            pending += c;
            break;
        }
    }
    return pending.isEmpty() || store(pending);
}

QString clsToken::TabsToCommas(const QString &text)
{
    return QString(text).replace(QLatin1Char('\t'), QLatin1Char(','));
}

QString clsToken::TabsToSpaces(const QString &text)
{
    return QString(text).replace(QLatin1Char('\t'), QLatin1Char(' '));
}
