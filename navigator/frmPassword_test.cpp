#include "navigator/frmPassword.h"

#include "core/DeletionPassword.h"
#include "navigator/FakeHost_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class PasswordWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Globals::DeletionPassword.SetText("wod");
    }
    void TearDown() override { Globals::DeletionPassword.Clear(); }
    void Type(const QString &text) { w.txtPass->setText(text); }

    FakeHost host;
    frmPassword w{host};
};

TEST_F(PasswordWindow, LoadsWithItsCaptions)
{
    EXPECT_EQ(w.windowTitle(), "Password");
    EXPECT_EQ(w.lblPass->text(), "Please input password.");
    EXPECT_EQ(w.cmdPass[0]->text(), "Continue");
    EXPECT_EQ(w.cmdPass[1]->text(), "Change Password");
    EXPECT_EQ(w.txtPass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(w.cmdPass[0]->isDefault());
}

TEST_F(PasswordWindow, ContinueAcceptsThePasswordInAnyCase)
{
    Type("WOD");
    w.cmdPass_Click(0);
    EXPECT_TRUE(w.PasswordAccepted());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(host.boxes.isEmpty());
}

TEST_F(PasswordWindow, WrongEntryKeepsTheWindowAndEmptyEntryClosesIt)
{
    w.show();
    Type("nope");
    w.cmdPass_Click(0);
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes[0].text, "Incorrect Password Entered");
    EXPECT_EQ(host.boxes[0].title, "Password");
    EXPECT_EQ(host.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtPass->text(), "nope");
    Type("");
    w.cmdPass_Click(0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.PasswordAccepted());
}

TEST_F(PasswordWindow, EscapeDoesNothing)
{
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PasswordWindow, ChangeSequenceStoresTheNewPasswordAtOnce)
{
    w.cmdPass_Click(1);
    EXPECT_EQ(w.lblPass->text(), "Input current password.");
    EXPECT_EQ(w.cmdPass[1]->text(), "Current password");
    Type("wrong");
    w.cmdPass_Click(1); // ignored without a message
    EXPECT_EQ(w.cmdPass[1]->text(), "Current password");
    Type("Wod");
    w.cmdPass_Click(1);
    EXPECT_EQ(w.cmdPass[1]->text(), "New Password");
    EXPECT_EQ(w.txtPass->text(), "");
    Type("");
    w.cmdPass_Click(1);
    EXPECT_EQ(w.cmdPass[1]->text(), "New Password");
    Type("secret");
    w.cmdPass_Click(1);
    EXPECT_EQ(w.lblPass->text(), "Input new password again.");
    EXPECT_EQ(w.cmdPass[1]->text(), "Confirm New Password");
    Type("SECRET");
    w.cmdPass_Click(1);
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes[0].text, "Change new password.");
    EXPECT_EQ(host.boxes[0].title, "Change password");
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(Globals::DeletionPassword.Verify("secret"));
    EXPECT_FALSE(Globals::DeletionPassword.Verify("wod"));
    EXPECT_FALSE(Globals::DeletionPassword.SettingText().contains("SECRET", Qt::CaseInsensitive));
    EXPECT_EQ(w.cmdPass[1]->text(), "Change Password");
    EXPECT_EQ(w.txtPass->text(), "SECRET"); // Continue accepts it at once
    w.cmdPass_Click(0);
    EXPECT_TRUE(w.PasswordAccepted());
}

TEST_F(PasswordWindow, MismatchedConfirmationOrFailedSaveSaysSo)
{
    for (const char *step : {"wod", "new1"}) {
        w.cmdPass_Click(1);
        Type(step);
    }
    w.cmdPass_Click(1);
    Type("new2");
    w.cmdPass_Click(1);
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes[0].text, "Not Changed password.");
    EXPECT_EQ(w.txtPass->text(), "");
    EXPECT_TRUE(Globals::DeletionPassword.Verify("wod"));
    EXPECT_EQ(host.saves, 0);

    host.saveSucceeds = false;
    w.cmdPass_Click(1);
    for (const char *step : {"wod", "new1", "new1"}) {
        Type(step);
        w.cmdPass_Click(1);
    }
    ASSERT_EQ(host.boxes.size(), 3);
    EXPECT_TRUE(host.boxes[2].text.contains("disk full"));
    EXPECT_TRUE(Globals::DeletionPassword.Verify("new1"));
}

} // namespace
