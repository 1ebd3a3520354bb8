/*
 * Tests the scrambling against hand-worked values and its refusals, and then the hash. For the
 * hash it covers case-blind checks, the empty password, settings lines that read back and differ
 * per salt, the scrambled form in four runs, and foreign lines that leave the current password in
 * place.
 */
#include "core/DeletionPassword.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// The scrambling written out independently, for a run of sixteen letters starting at `run`.
QString Scramble(const QString &text, char run)
{
    QString out;
    for (int pos = 0; pos < text.size(); ++pos) {
        // Uses Latin-1 codes and no range check, so it suits only text whose codes plus positions
        // stay below 256.
        const int value = text[pos].toLatin1() + pos;
        out += QLatin1Char(static_cast<char>(run + value % 16));
        out += QLatin1Char(static_cast<char>(run + value / 16));
    }
    return out;
}
} // namespace

TEST(SettingTextScrambling, EncodesEachCharacterAsTwoLettersOfItsCodePlusPosition)
{
    // w = 119 + 0 -> 7,7; o = 111 + 1 = 112 -> 0,7; d = 100 + 2 = 102 -> 6,6.
    EXPECT_EQ(modMain::EncodeSettingText(QStringLiteral("wod")), QStringLiteral("HHAHGG"));
    EXPECT_EQ(modMain::DecodeSettingText(QStringLiteral("HHAHGG")), QStringLiteral("wod"));
    // The trailing 'P' has no partner, so the result is the same as without it.
    EXPECT_EQ(modMain::DecodeSettingText(QStringLiteral("HHAHGGP")),
              QStringLiteral("wod")); // odd end ignored
    EXPECT_EQ(modMain::EncodeSettingText(QString()), QString());
}

TEST(SettingTextScrambling, RefusesWhatItCannotCarry)
{
    const QString tooHigh = QStringLiteral("a") + QChar(0xFF); // 255 + 1 needs a 17th letter
    EXPECT_FALSE(modMain::EncodeSettingText(tooHigh));
    EXPECT_FALSE(modMain::EncodeSettingText(QStringLiteral("\u6F22"))); // no single-byte code
    EXPECT_FALSE(modMain::DecodeSettingText(QStringLiteral("HZ")));     // Z is outside A..P
    EXPECT_FALSE(modMain::DecodeSettingText(QStringLiteral("AAAA")));   // 0 - 1 is no code
}

TEST(DeletionPasswordHash, VerifiesWithoutRegardToCase)
{
    DeletionPasswordHash password;
    EXPECT_FALSE(password.IsSet());
    // An unset hash refuses even the empty input, which an empty password would accept.
    EXPECT_FALSE(password.Verify(QString()));
    password.SetText(QStringLiteral("Tamul"));
    EXPECT_TRUE(password.IsSet());
    EXPECT_TRUE(password.Verify(QStringLiteral("tAMUL")));
    EXPECT_FALSE(password.Verify(QStringLiteral("Tamu")));
    EXPECT_FALSE(password.Verify(QString()));

    // Once set, the empty text is a real password and the only input then accepted.
    password.SetText(QString());
    EXPECT_TRUE(password.IsSet());
    EXPECT_TRUE(password.Verify(QString()));
    EXPECT_FALSE(password.Verify(QStringLiteral("Tamul")));
}

TEST(DeletionPasswordHash, SettingTextHoldsASaltedDigestThatReadsBack)
{
    DeletionPasswordHash first;
    DeletionPasswordHash second;
    first.SetText(QStringLiteral("wod"));
    second.SetText(QStringLiteral("wod"));
    const QString text = first.SettingText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("$pbkdf2-sha256$"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("wod"), Qt::CaseInsensitive));
    // The password is the same, but each SetText draws its own salt, so the lines differ.
    EXPECT_NE(text, second.SettingText());
    // None of these appear in the tag, the decimal count or Base64 text.
    for (const QChar c : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char('\'')})
        EXPECT_FALSE(text.contains(c));

    DeletionPasswordHash read;
    ASSERT_TRUE(read.SetSettingText(text));
    EXPECT_TRUE(read.Verify(QStringLiteral("WOD")));
    EXPECT_FALSE(read.Verify(QStringLiteral("wood")));
}

TEST(DeletionPasswordHash, AcceptsTheScrambledFormInAnyRunOfLetters)
{
    // 'K' and 'k' are the last runs the parser tries, since each run must fit sixteen letters up
    // to 'Z' or 'z'.
    for (const char run : {'A', 'a', 'K', 'k'}) {
        SCOPED_TRACE(run);
        DeletionPasswordHash password;
        // The password is scrambled twice, and each pass keeps its letters inside the run.
        ASSERT_TRUE(password.SetSettingText(Scramble(Scramble(QStringLiteral("Del 9!"), run), run)));
        EXPECT_TRUE(password.Verify(QStringLiteral("del 9!")));
        // After reading, the password is held as a digest, so saving writes the digest form.
        EXPECT_TRUE(password.SettingText().startsWith(QLatin1Char('$')));
    }
}

TEST(DeletionPasswordHash, RefusesForeignValuesAndKeepsItsPassword)
{
    DeletionPasswordHash valid;
    valid.SetText(QStringLiteral("x"));
    QString noDigest = valid.SettingText();
    // The 32-byte digest takes 44 Base64 characters; dropping 8 leaves 36, which decode to 27
    // bytes and fail the size check.
    noDigest.chop(8);
    // Each entry breaks one rule of Parse: a space no run contains, a wrong tag, count 0, a count
    // above the maximum, a salt outside Base64, and a short digest.
    const QStringList foreign{
        QStringLiteral("plain text"),
        QStringLiteral("$md5$1$AAAA$AAAA"),
        QStringLiteral("$pbkdf2-sha256$0$") + valid.SettingText().section(QLatin1Char('$'), 3),
        QStringLiteral("$pbkdf2-sha256$2000000000$") + valid.SettingText().section(QLatin1Char('$'), 3),
        QStringLiteral("$pbkdf2-sha256$1000$@@@@$AAAA"),
        noDigest,
    };
    for (const QString &value : foreign) {
        SCOPED_TRACE(value.toStdString());
        DeletionPasswordHash password;
        // The password is set before each attempt, so the check below shows that a refusal leaves
        // the old password.
        password.SetText(QStringLiteral("keep"));
        EXPECT_FALSE(password.SetSettingText(value));
        EXPECT_TRUE(password.Verify(QStringLiteral("keep")));
    }
}
