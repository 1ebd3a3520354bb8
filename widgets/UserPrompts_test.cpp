#include "testsupport/ScriptedPrompts.h"
#include "widgets/ScreenPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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

// A notice on the screen returns at once and stays up without holding anything: not modal, the
// catalogue's line breaks shown as lines; a newer notice takes its place, and OK closes it.
TEST(ScreenPrompts, ANoticeReturnsAtOnceAndANewerOneTakesItsPlace)
{
    QWidget window;
    window.show();
    ScreenPrompts prompts;
    const auto notices = [&window] { return window.findChildren<QMessageBox *>(); };

    // A notice that ran an event loop of its own (a modal box) is closed from inside it, and said.
    bool waited = false;
    QObject watch; // goes before the flag: a timer that never fired is not left behind
    QTimer::singleShot(0, &watch, [&waited] {
        waited = true;
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    prompts.Notify(&window, {QStringLiteral("Data"), QStringLiteral("First\r\nwhy"), QMessageBox::Critical});
    EXPECT_FALSE(waited) << "the notice waited for an answer";
    ASSERT_EQ(notices().size(), 1);
    QMessageBox *first = notices()[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("First\nwhy"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Data"));

    const QPointer<QMessageBox> firstOne(first);
    prompts.Notify(&window, {QStringLiteral("Data"), QStringLiteral("Second"), QMessageBox::Critical});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstOne.isNull()) << "the first notice is gone";
    ASSERT_EQ(notices().size(), 1);
    EXPECT_EQ(notices()[0]->text(), QStringLiteral("Second"));

    notices()[0]->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notices().isEmpty());
}
