/*
 * Tests the password dialog's captions, layout, Continue, Escape and change sequence. Each test
 * starts with the password wod and a fresh window. A fake host counts settings saves and can be
 * set to fail, and scripted prompts record every message box instead of showing it, so each test
 * can check both the boxes and the stored password.
 */
#include "navigator/frmPassword.h"

#include "core/DeletionPassword.h"
#include "testsupport/FakeDataPageHost.h"
#include "testsupport/ScriptedPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class PasswordWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Sets the same locale for every test, whatever the machine uses.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Globals::DeletionPassword.SetText("wod");
        window = std::make_unique<frmPassword>(prompts, host);
    }
    // The password is global, so it is cleared to keep it from carrying over into later tests.
    void TearDown() override { Globals::DeletionPassword.Clear(); }
    // Sets the text directly, with no key events.
    void Type(const QString &text) { window->txtPass->setText(text); }

    FakeHost host;
    ScriptedPrompts prompts;
    std::unique_ptr<frmPassword> window;
};

TEST_F(PasswordWindow, LoadsWithItsCaptions)
{
    EXPECT_EQ(window->windowTitle(), "Password");
    EXPECT_EQ(window->lblPass->text(), "Please input password.");
    EXPECT_EQ(window->cmdPass[0]->text(), "Continue");
    EXPECT_EQ(window->cmdPass[1]->text(), "Change Password");
    EXPECT_EQ(window->txtPass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(window->cmdPass[0]->isDefault());
}

// The window as designed: the prompt line, the box under it and the two buttons from the window's left
// edge, the buttons 60 twips under the box - Continue half the window less 60 twips wide, the change
// button from the middle to the right edge - and the window 1.4 times as high as the buttons reach. At
// 96 dpi with the program's font: 4332 twips are 289 pixels, 60 twips 4.
TEST_F(PasswordWindow, ItsControlsStandAsDesignedFromTheLeftEdge)
{
    // The window is shown so that its geometry and dpi are real.
    window->show();
    // The pixel figures below hold only at 96 dpi.
    ASSERT_EQ(window->logicalDpiX(), 96);
    const QRect label = window->lblPass->geometry();
    const QRect box = window->txtPass->geometry();
    const QRect ok = window->cmdPass[0]->geometry();
    const QRect change = window->cmdPass[1]->geometry();
    EXPECT_EQ(window->width(), 289);
    EXPECT_EQ(label.topLeft(), QPoint(0, 0));
    EXPECT_EQ(label.width(), 289);
    EXPECT_EQ(box.topLeft(), QPoint(0, label.height()));
    EXPECT_EQ(box.width(), 289);
    // QRect::bottom is inclusive, so bottom() + 1 is the box's lower edge, and 4 pixels (60 twips)
    // more is the top of the buttons.
    EXPECT_EQ(ok.topLeft(), QPoint(0, box.bottom() + 1 + 4));
    // 289 / 2 = 144, less the 4-pixel gap.
    EXPECT_EQ(ok.width(), 144 - 4);
    EXPECT_EQ(change.topLeft(), QPoint(144, ok.y()));
    // From 144 to the right edge: 289 - 144 = 145.
    EXPECT_EQ(change.width(), 145);
    EXPECT_EQ(change.height(), ok.height());
    EXPECT_EQ(window->height(), qRound((ok.bottom() + 1) * 1.4));
}

TEST_F(PasswordWindow, ContinueAcceptsThePasswordInAnyCase)
{
    Type("WOD");
    window->cmdPass_Click(0);
    EXPECT_TRUE(window->PasswordAccepted());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // A correct password shows no box at all.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(PasswordWindow, WrongEntryKeepsTheWindowAndEmptyEntryClosesIt)
{
    window->show();
    Type("nope");
    window->cmdPass_Click(0);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Incorrect Password Entered");
    EXPECT_EQ(prompts.boxes[0].title, "Password");
    EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->txtPass->text(), "nope");
    Type("");
    // An empty entry rejects the dialog, which hides the window.
    window->cmdPass_Click(0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->PasswordAccepted());
}

TEST_F(PasswordWindow, EscapeDoesNothing)
{
    window->show();
    // A real key event, so that the dialog's own key handling is tested.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PasswordWindow, ChangeSequenceStoresTheNewPasswordAtOnce)
{
    window->cmdPass_Click(1);
    EXPECT_EQ(window->lblPass->text(), "Input current password.");
    EXPECT_EQ(window->cmdPass[1]->text(), "Current password");
    Type("wrong");
    // The step caption is unchanged, showing the wrong current password was refused.
    window->cmdPass_Click(1); // ignored without a message
    EXPECT_EQ(window->cmdPass[1]->text(), "Current password");
    // Mixed case still matches the current password wod.
    Type("Wod");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->cmdPass[1]->text(), "New Password");
    EXPECT_EQ(window->txtPass->text(), "");
    // An empty new password does not advance the step.
    Type("");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->cmdPass[1]->text(), "New Password");
    Type("secret");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->lblPass->text(), "Input new password again.");
    EXPECT_EQ(window->cmdPass[1]->text(), "Confirm New Password");
    // The confirmation matches secret without regard to case.
    Type("SECRET");
    window->cmdPass_Click(1);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Change new password.");
    EXPECT_EQ(prompts.boxes[0].title, "Change password");
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(Globals::DeletionPassword.Verify("secret"));
    EXPECT_FALSE(Globals::DeletionPassword.Verify("wod"));
    // The setting text must not contain the plain password in any case.
    EXPECT_FALSE(Globals::DeletionPassword.SettingText().contains("SECRET", Qt::CaseInsensitive));
    EXPECT_EQ(window->cmdPass[1]->text(), "Change Password");
    EXPECT_EQ(window->txtPass->text(), "SECRET"); // Continue accepts it at once
    window->cmdPass_Click(0);
    EXPECT_TRUE(window->PasswordAccepted());
}

TEST_F(PasswordWindow, MismatchedConfirmationOrFailedSaveSaysSo)
{
    // First click enters the current-password step and wod is typed; the second accepts wod and
    // new1 is typed.
    for (const char *step : {"wod", "new1"}) {
        window->cmdPass_Click(1);
        Type(step);
    }
    // This click takes new1 as the pending password; new2 is then typed as a mismatching
    // confirmation.
    window->cmdPass_Click(1);
    Type("new2");
    window->cmdPass_Click(1);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Not Changed password.");
    EXPECT_EQ(window->txtPass->text(), "");
    EXPECT_TRUE(Globals::DeletionPassword.Verify("wod"));
    EXPECT_EQ(host.saves, 0);

    host.saveSucceeds = false;
    // After the mismatch the caption is back at Change Password, so this click starts the sequence
    // again.
    window->cmdPass_Click(1);
    for (const char *step : {"wod", "new1", "new1"}) {
        Type(step);
        window->cmdPass_Click(1);
    }
    // The boxes are the mismatch message, the success message and the save failure.
    ASSERT_EQ(prompts.boxes.size(), 3);
    EXPECT_TRUE(prompts.boxes[2].text.contains("disk full"));
    // The new password stays in force even though the save failed.
    EXPECT_TRUE(Globals::DeletionPassword.Verify("new1"));
}

} // namespace
