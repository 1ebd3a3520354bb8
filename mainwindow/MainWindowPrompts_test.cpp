/*
 * Checks that nested BeginProgress and EndProgress pairs show the progress window only once, as
 * "Now Writing" with the hourglass and no Cancel button, and take it down only when the outer pair
 * ends.
 */
#include "mainwindow/MainWindowPrompts.h"

#include "link/frmUpload.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(MainWindowPrompts, FileWritingShowsTheProgressWindowOnceWithTheHourglassWhileCallsNest)
{
    frmUpload window(nullptr);
    int asked = 0;
    // The counter shows that the window is asked for lazily: building the prompts leaves it at
    // zero.
    MainWindowPrompts prompts([&]() -> frmUpload & {
        ++asked;
        return window;
    });
    EXPECT_EQ(asked, 0) << "the window is made on first use only";

    prompts.BeginProgress(nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.caption(), "Now Writing");
    EXPECT_EQ(window.labelText(), "Now Writing");
    EXPECT_TRUE(window.cmdUpload->isHidden()) << "file writing cannot be cancelled";
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // The inner Begin only raises the depth, so the window is not shown again. Its End drops the
    // depth back to one, which leaves the window loaded and a cursor override still set.
    prompts.BeginProgress(nullptr);
    prompts.EndProgress();
    EXPECT_TRUE(window.IsLoaded()) << "the inner pair leaves the window up";
    EXPECT_NE(QApplication::overrideCursor(), nullptr);

    // The outer End brings the depth to zero, which unloads the window, and the test then expects
    // no override cursor to remain.
    prompts.EndProgress();
    EXPECT_FALSE(window.IsLoaded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
