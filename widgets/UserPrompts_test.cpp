#include "testsupport/ScriptedPrompts.h"

#include <gtest/gtest.h>

TEST(UserPrompts, AskYesNoPutsTheQuestionWithYesAndNoUnderTheProgramTitle)
{
    ScriptedPrompts prompts;
    prompts.boxAnswers = {QMessageBox::Yes, QMessageBox::No};
    EXPECT_TRUE(prompts.AskYesNo(nullptr, QString(), QStringLiteral("End ?")));
    EXPECT_FALSE(prompts.AskYesNo(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?")));
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].title, QStringLiteral("VQ-3500"));
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(prompts.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(prompts.boxes[1].title, QStringLiteral("Delete"));
    EXPECT_TRUE(prompts.Unexpected().isEmpty());
}

TEST(UserPrompts, AnUnscriptedQuestionIsRecordedAndAnsweredNo)
{
    ScriptedPrompts prompts;
    EXPECT_FALSE(prompts.AskYesNo(nullptr, QString(), QStringLiteral("Replace?")));
    EXPECT_EQ(prompts.Unexpected(), QStringList{QStringLiteral("Replace?")});
}

TEST(UserPrompts, ProgressScopeEndsWhatItBegan)
{
    ScriptedPrompts prompts;
    {
        ProgressScope scope(prompts, nullptr);
        EXPECT_EQ(prompts.progressDepth, 1);
    }
    EXPECT_EQ(prompts.progressDepth, 0);
    EXPECT_EQ(prompts.progressBegun, 1);
}
