#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// Splits one line into tokens at delimiter characters, keeps quoted text whole and stops at a comment
// character. Fill the three character sets, then assign the line with setSource() and read
// TokenCount() and Tokens(). Entries beyond the new count keep what an earlier line left there.
class clsToken
{
  public:
    static constexpr int SetSize = 10;
    static constexpr int TokenSlots = 51; // entries 0..50; entry 50 can be written but reads empty

    void AddDelimiters(const QString &DelimChara) { add(m_delimiters, DelimChara); }
    void AddStrings(const QString &DelimChara) { add(m_quotes, DelimChara); }
    void AddComments(const QString &DelimChara) { add(m_comments, DelimChara); }
    void ClearDelimiters() { m_delimiters = {}; }
    void ClearStrings() { m_quotes = {}; }
    void ClearComments() { m_comments = {}; }

    // Getters read entries in use only; setters replace any of the ten entries without changing the
    // count, so an entry at or beyond the count takes no part in splitting.
    QString Delimiters(int Index) const { return entry(m_delimiters, Index); }
    void setDelimiters(int Index, const QString &vData) { replace(m_delimiters, Index, vData); }
    QString StringRanges(int Index) const { return entry(m_quotes, Index); }
    void setStringRanges(int Index, const QString &vData) { replace(m_quotes, Index, vData); }
    QString Comments(int Index) const { return entry(m_comments, Index); }
    void setComments(int Index, const QString &vData) { replace(m_comments, Index, vData); }

    qint16 TokenCount() const { return m_tokenCount; }
    void setTokenCount(qint16 count) { m_tokenCount = count; }

    QString Tokens(int IndexNo) const;
    // False (nothing stored) for an index outside 0..50.
    bool setTokens(int IndexNo, const QString &vData);

    QString Source() const { return m_source; }
    // Stores the line and splits it. False when the line needs more than 51 entries: the 51 tokens
    // stored so far stay, TokenCount() is 51 and the rest of the line is lost.
    bool setSource(const QString &vData);

    // Reaches the private routines from tests (defined by them only).
    struct TestAccess;

  private:
    // A copy of the text with every TAB replaced by "," or by one blank.
    static QString TabsToCommas(const QString &text);
    static QString TabsToSpaces(const QString &text);

    struct CharSet {
        std::array<QString, SetSize> entries;
        int count = 0;
    };
    enum class CharClass { Plain, Delimiter, Quote, Comment };

    static void add(CharSet &set, const QString &c);
    static QString entry(const CharSet &set, int index);
    static void replace(CharSet &set, int index, const QString &value);
    static bool inSet(const CharSet &set, QChar c);
    CharClass classOf(QChar c) const;
    bool store(const QString &token);
    bool tokenize();

    QString m_source;
    std::array<QString, TokenSlots> m_tokens;
    qint16 m_tokenCount = 0;
    CharSet m_delimiters;
    CharSet m_quotes;
    CharSet m_comments;
};
