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
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Globals::DeletionPassword.SetText("wod");
        window = std::make_unique<frmPassword>(prompts, host);
    }
    void TearDown() override { Globals::DeletionPassword.Clear(); }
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

// The window keeps the margins the style asks of a window on every side, and its two buttons the
// space the style puts between two buttons.
TEST_F(PasswordWindow, ItsControlsKeepTheStylesMarginsAndSpacing)
{
    window->show();
    QStyleOption opt;
    opt.initFrom(window.get());
    ASSERT_TRUE(opt.state & QStyle::State_Window);
    const QStyle *style = window->style();
    const QMargins margins(style->pixelMetric(QStyle::PM_LayoutLeftMargin, &opt, window.get()),
                           style->pixelMetric(QStyle::PM_LayoutTopMargin, &opt, window.get()),
                           style->pixelMetric(QStyle::PM_LayoutRightMargin, &opt, window.get()),
                           style->pixelMetric(QStyle::PM_LayoutBottomMargin, &opt, window.get()));
    const QRect inside = window->rect().marginsRemoved(margins);
    for (const QWidget *w : std::initializer_list<const QWidget *>{window->lblPass, window->txtPass, window->cmdPass[0],
                                                                  window->cmdPass[1]})
        EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString() << " reaches into the margin";
    const int spacing = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal, &opt,
                                             window.get());
    EXPECT_GE(window->cmdPass[1]->x() - (window->cmdPass[0]->geometry().right() + 1), qMax(spacing, 1));
    EXPECT_EQ(window->cmdPass[0]->y(), window->cmdPass[1]->y());
}

TEST_F(PasswordWindow, ContinueAcceptsThePasswordInAnyCase)
{
    Type("WOD");
    window->cmdPass_Click(0);
    EXPECT_TRUE(window->PasswordAccepted());
    EXPECT_EQ(window->result(), QDialog::Accepted);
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
    window->cmdPass_Click(0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->PasswordAccepted());
}

TEST_F(PasswordWindow, EscapeDoesNothing)
{
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PasswordWindow, ChangeSequenceStoresTheNewPasswordAtOnce)
{
    window->cmdPass_Click(1);
    EXPECT_EQ(window->lblPass->text(), "Input current password.");
    EXPECT_EQ(window->cmdPass[1]->text(), "Current password");
    Type("wrong");
    window->cmdPass_Click(1); // ignored without a message
    EXPECT_EQ(window->cmdPass[1]->text(), "Current password");
    Type("Wod");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->cmdPass[1]->text(), "New Password");
    EXPECT_EQ(window->txtPass->text(), "");
    Type("");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->cmdPass[1]->text(), "New Password");
    Type("secret");
    window->cmdPass_Click(1);
    EXPECT_EQ(window->lblPass->text(), "Input new password again.");
    EXPECT_EQ(window->cmdPass[1]->text(), "Confirm New Password");
    Type("SECRET");
    window->cmdPass_Click(1);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Change new password.");
    EXPECT_EQ(prompts.boxes[0].title, "Change password");
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(Globals::DeletionPassword.Verify("secret"));
    EXPECT_FALSE(Globals::DeletionPassword.Verify("wod"));
    EXPECT_FALSE(Globals::DeletionPassword.SettingText().contains("SECRET", Qt::CaseInsensitive));
    EXPECT_EQ(window->cmdPass[1]->text(), "Change Password");
    EXPECT_EQ(window->txtPass->text(), "SECRET"); // Continue accepts it at once
    window->cmdPass_Click(0);
    EXPECT_TRUE(window->PasswordAccepted());
}

TEST_F(PasswordWindow, MismatchedConfirmationOrFailedSaveSaysSo)
{
    for (const char *step : {"wod", "new1"}) {
        window->cmdPass_Click(1);
        Type(step);
    }
    window->cmdPass_Click(1);
    Type("new2");
    window->cmdPass_Click(1);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Not Changed password.");
    EXPECT_EQ(window->txtPass->text(), "");
    EXPECT_TRUE(Globals::DeletionPassword.Verify("wod"));
    EXPECT_EQ(host.saves, 0);

    host.saveSucceeds = false;
    window->cmdPass_Click(1);
    for (const char *step : {"wod", "new1", "new1"}) {
        Type(step);
        window->cmdPass_Click(1);
    }
    ASSERT_EQ(prompts.boxes.size(), 3);
    EXPECT_TRUE(prompts.boxes[2].text.contains("disk full"));
    EXPECT_TRUE(Globals::DeletionPassword.Verify("new1"));
}

} // namespace
