/*
 * Checks, through the standard buttons of a message box, two things: the Japanese edition
 * translates Qt's texts only while a QtTranslation lives, and the English edition leaves them as
 * they are.
 */
#include "app/QtTranslation.h"

#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{
class QtTranslationInEdition : public ::testing::Test
{
  protected:
    // Restores an English default locale, so a Japanese locale set by one test does not carry into
    // the next.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A fresh box each call, so the button text reflects whatever translator is installed at that
    // moment.
    static QString ButtonText(QMessageBox::StandardButton which)
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return box.button(which)->text();
    }
};
} // namespace

TEST_F(QtTranslationInEdition, JapaneseEditionShowsStandardButtonsInJapanese)
{
    const QString file = QtTranslation::FilePath(QStringLiteral("ja"));
    // Skips rather than fails where Qt's translations folder lacks the Japanese file, because
    // FilePath only builds the path and never checks it.
    if (!QFile::exists(file))
        GTEST_SKIP() << "Qt's Japanese translation is not installed: " << file.toStdString();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    {
        // The inner block ends the object's life, so the check after it sees the translator
        // already removed.
        const QtTranslation texts;
        ASSERT_TRUE(texts.IsInstalled());
        EXPECT_EQ(ButtonText(QMessageBox::Cancel), QStringLiteral("キャンセル"));
        EXPECT_EQ(ButtonText(QMessageBox::Yes), QStringLiteral("はい(&Y)"));
        EXPECT_EQ(ButtonText(QMessageBox::No), QStringLiteral("いいえ(&N)"));
    }
    // Once it goes, Qt's texts are English again: nothing stays installed behind the edition's back.
    EXPECT_EQ(ButtonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
}

TEST_F(QtTranslationInEdition, EnglishEditionKeepsQtsOwnTexts)
{
    const QtTranslation texts;
    EXPECT_FALSE(texts.IsInstalled());
    EXPECT_TRUE(QtTranslation::FilePath(QStringLiteral("en")).isEmpty());
    EXPECT_EQ(ButtonText(QMessageBox::Cancel), QStringLiteral("Cancel"));
}
