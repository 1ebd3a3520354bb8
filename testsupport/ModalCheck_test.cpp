// The checks on a modal window run inside its loop, and the window closes however they end.
#include "testsupport/ModalCheck.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace
{
TEST(ModalCheck, TheCheckSeesTheWindowAndTheWindowClosesAfterIt)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("asked"));
    QWidget *seen = nullptr;
    ModalCheck::OnNextModal([&](QWidget *modal) { seen = modal; });
    dialog.exec();
    EXPECT_EQ(seen, &dialog);
    EXPECT_FALSE(dialog.isVisible());
}

// A check that gives up half way (as a failed ASSERT does) still lets the window's loop end.
TEST(ModalCheck, ACheckThatReturnsEarlyStillClosesTheWindow)
{
    QDialog dialog;
    bool reachedTheEnd = false;
    ModalCheck::OnNextModal([&](QWidget *modal) {
        if (modal)
            return;
        reachedTheEnd = true;
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(reachedTheEnd);
}
} // namespace
