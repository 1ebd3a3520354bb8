/*
 * Checks the splitter against the settings-file sets and against other set combinations. It covers
 * table-driven cases for single lines, reuse of one object across lines, the precedence of a
 * character that sits in several sets, the ten-entry limit of each set, the 51-slot token table,
 * and the private tab conversions reached through TestAccess. Each table case builds a fresh
 * tokenizer, so no state passes between cases.
 */
#include "core/clsToken.h"

#include <QStringList>

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{
// The settings file's sets: TAB delimits, "'" quotes, ";" starts a remark.
clsToken settingsTokenizer()
{
    clsToken t;
    t.AddDelimiters("\t");
    t.AddStrings("'");
    t.AddComments(";");
    return t;
}

struct SplitCase {
    const char *line;
    QStringList tokens;
    const char *remark = nullptr; // Tokens(TokenCount) after the split, when a remark was met
};

TEST(clsToken, SplitsSettingsLines)
{
    // Each row lists the line, the expected tokens in order and, where a comment sign occurs, the
    // text after it. For example, "key\tvalue;note" reaches ';' with "value" still pending, so
    // only "key" counts and "note" sits in entry 1.
    const SplitCase cases[] = {
        {"", {}, {}},
        {"a\t\tb\t", {"a", "b"}},
        {"\ta\t''\tb", {"a", "", "b"}},
        {"ab'cd'ef", {"cd", "ef"}},           // text before an opening quote is dropped
        {"'x;y\tz'", {"x;y\tz"}},             // delimiter and remark sign inside quotes are text
        {"key\tvalue;note", {"key"}, "note"}, // value was still pending: lost
        {"key\tvalue\t;note", {"key", "value"}, "note"},
        {";remark", {}, "remark"},
        {"a;", {}, ""},
        {"a\t'bc", {"a", "bc"}}, // quote never closed
        {"a\t'", {"a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        clsToken t = settingsTokenizer();
        // The stale entries show that the remark lands at Tokens(TokenCount()) and that the count,
        // not leftover entries, bounds the tokens read back.
        t.setTokens(0, "stale");
        t.setTokens(1, "stale");
        t.setTokens(2, "stale");
        ASSERT_TRUE(t.setSource(QString::fromLatin1(c.line)));
        EXPECT_EQ(t.Source(), QString::fromLatin1(c.line));
        ASSERT_EQ(t.TokenCount(), c.tokens.size());
        for (int i = 0; i < c.tokens.size(); ++i)
            EXPECT_EQ(t.Tokens(i), c.tokens[i]);
        if (c.remark) {
            EXPECT_EQ(t.Tokens(t.TokenCount()), QString::fromLatin1(c.remark));
        }
    }
}

TEST(clsToken, LaterLineLeavesOlderEntriesStanding)
{
    clsToken t = settingsTokenizer();
    // Three tokens, then one: entries 1 and 2 still hold "b" and "c" because tokenize resets only
    // the count.
    t.setSource("a\tb\tc");
    t.setSource("x");
    EXPECT_EQ(t.TokenCount(), 1);
    EXPECT_EQ(t.Tokens(0), "x");
    EXPECT_EQ(t.Tokens(1), "b");
    EXPECT_EQ(t.Tokens(2), "c");
}

TEST(clsToken, ReplyParserSetsAndAnyQuoteClosesQuotes)
{
    clsToken reply;
    reply.AddDelimiters("\r");
    reply.AddDelimiters(",");
    // "\r" and "," both delimit, giving RC, R, VQ-3500 and 1.00.
    reply.setSource("RC,R,VQ-3500\r,1.00");
    ASSERT_EQ(reply.TokenCount(), 4);
    EXPECT_EQ(reply.Tokens(2), "VQ-3500");
    EXPECT_EQ(reply.Tokens(3), "1.00");

    clsToken quotes;
    quotes.AddDelimiters(",");
    quotes.AddStrings("'");
    quotes.AddStrings("\"");
    // Any quote closes a quoted run, not only the one that opened it: "'" opens, '"' closes and
    // stores "a,", then "b" stays pending until the end of the line.
    quotes.setSource("'a,\"b");
    ASSERT_EQ(quotes.TokenCount(), 2);
    EXPECT_EQ(quotes.Tokens(0), "a,");
    EXPECT_EQ(quotes.Tokens(1), "b");
}

TEST(clsToken, CharacterInSeveralSetsCountsAsCommentThenQuote)
{
    clsToken t;
    t.AddDelimiters("#");
    t.AddStrings("#");
    t.setSource("a#b#c");
    // "#" is a quote here, not a delimiter: "a" before the opening quote is dropped.
    ASSERT_EQ(t.TokenCount(), 2);
    EXPECT_EQ(t.Tokens(0), "b");
    EXPECT_EQ(t.Tokens(1), "c");
    // With '#' also a comment, the first '#' ends the line: "a" is dropped unstored, the count is
    // 0 and "b" fills entry 0.
    t.AddComments("#");
    t.setSource("a#b");
    EXPECT_EQ(t.TokenCount(), 0);
    EXPECT_EQ(t.Tokens(0), "b");
}

TEST(clsToken, SetsHoldTenEntriesAndOnlyCountedOnesTakePart)
{
    clsToken t;
    for (int i = 0; i < 11; ++i)
        t.AddDelimiters(QString(QChar(u'0' + i)));
    EXPECT_EQ(t.Delimiters(9), "9");
    EXPECT_EQ(t.Delimiters(10), "");
    // Digits '0' to '9' fill the set and add refused ':', so "a:b" stays one token.
    t.setSource("a:b"); // ":" would have been the eleventh delimiter
    EXPECT_EQ(t.TokenCount(), 1);

    clsToken u;
    u.AddDelimiters(",");
    u.AddDelimiters(";");
    u.AddStrings("'");
    u.AddStrings("\"");
    u.AddStrings("`");
    EXPECT_EQ(u.Delimiters(2), "");
    EXPECT_EQ(u.StringRanges(2), "`");
    u.setDelimiters(5, "|"); // beyond the count: stored but not used
    u.setSource("a|b");
    EXPECT_EQ(u.TokenCount(), 1);
    u.ClearDelimiters();
    EXPECT_EQ(u.Delimiters(0), "");
    u.setSource("a,b");
    EXPECT_EQ(u.TokenCount(), 1);
    EXPECT_EQ(u.Tokens(0), "a,b");
}

TEST(clsToken, MoreThanFiftyOneEntriesFail)
{
    clsToken t;
    t.AddDelimiters(",");
    t.AddComments(";");
    QStringList parts;
    for (int i = 0; i < 51; ++i)
        parts << QString::number(i);
    EXPECT_TRUE(t.setSource(parts.join(u',')));
    EXPECT_EQ(t.TokenCount(), 51);
    EXPECT_EQ(t.Tokens(49), "49");
    EXPECT_EQ(t.Tokens(50), ""); // written, but never read back

    // Fifty-two tokens: the last store fails and the count stays at 51.
    EXPECT_FALSE(t.setSource(parts.join(u',') + ",51"));
    EXPECT_EQ(t.TokenCount(), 51);
    // With "50" stored in entry 50, the remark would need entry 51, so setTokens fails.
    EXPECT_FALSE(t.setSource(parts.join(u',') + ",;remark"));
    EXPECT_TRUE(t.setSource(parts.join(u',') + ";remark")); // "50" was pending: dropped, room for the remark

    EXPECT_FALSE(t.setTokens(51, "x"));
    EXPECT_FALSE(t.setTokens(-1, "x"));
    EXPECT_TRUE(t.setTokens(50, "x"));
}
} // namespace

struct clsToken::TestAccess {
    static QString TabsToCommas(const QString &text) { return clsToken::TabsToCommas(text); }
    static QString TabsToSpaces(const QString &text) { return clsToken::TabsToSpaces(text); }
};

namespace
{
TEST(clsToken, TabsBecomeCommasOrBlanks)
{
    EXPECT_EQ(clsToken::TestAccess::TabsToCommas(QStringLiteral("\ta\t\tb c,d\t")), ",a,,b c,d,");
    EXPECT_EQ(clsToken::TestAccess::TabsToSpaces(QStringLiteral("\ta\t\tb c,d\t")), " a  b c,d ");
    EXPECT_EQ(clsToken::TestAccess::TabsToCommas(QString()), QString());
    // Only TAB is converted; carriage return, line feed and vertical tab pass through unchanged.
    EXPECT_EQ(clsToken::TestAccess::TabsToSpaces(QStringLiteral("\r\n\v")), QStringLiteral("\r\n\v"));
}
} // namespace
