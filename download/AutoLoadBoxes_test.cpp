/*
 * Drives AutoLoadBoxes with real check boxes and scripted answers. After each change it checks the
 * settings array, the boxes' checked and enabled states, the questions asked, and that the guard
 * is set again. The table test builds a fresh Boxes for each case; its constructor loads the start
 * settings through SetFromSettings. The test then clicks one box, which toggles it and raises
 * toggled into the handler.
 */
#include "download/AutoLoadBoxes.h"

#include "testsupport/ScriptedPrompts.h"

#include <QCheckBox>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// Member order matters: the parent is built first so it owns and later deletes the boxes, and the
// handler is built last because it holds references to box, mode and prompts.
struct Boxes {
    QWidget parent;
    std::array<QCheckBox *, 3> box{new QCheckBox(&parent), new QCheckBox(&parent), new QCheckBox(&parent)};
    std::array<bool, 3> mode{false, false, false};
    ScriptedPrompts prompts;
    AutoLoadBoxes handler{box, mode, prompts, &parent};

    Boxes(std::array<bool, 3> start = {false, false, false})
    {
        // Sets English as the default locale, the language of the question texts compared below.
        QLocale::setDefault(QLocale(QLocale::English));
        mode = start;
        handler.SetFromSettings();
    }
    std::array<bool, 3> Checked() const
    {
        return {box[0]->isChecked(), box[1]->isChecked(), box[2]->isChecked()};
    }
    std::array<bool, 3> Enabled() const
    {
        return {box[0]->isEnabled(), box[1]->isEnabled(), box[2]->isEnabled()};
    }
};

using B3 = std::array<bool, 3>;

TEST(AutoLoadBoxes, SettingFromTheSettingsAsksNothing)
{
    Boxes b({false, true, true});
    EXPECT_TRUE(b.prompts.boxes.isEmpty());
    EXPECT_EQ(b.Checked(), (B3{false, true, true}));
    // With box 0 off, boxes 1 and 2 are disabled while their checks still show the settings.
    EXPECT_EQ(b.Enabled(), (B3{true, false, false}));
    EXPECT_EQ(b.mode, (B3{false, true, true}));
    EXPECT_TRUE(b.handler.GuardSet());
}

TEST(AutoLoadBoxes, AutomaticDownloadIsConfirmed)
{
    struct Case {
        const char *what;
        B3 start;
        int click;
        QMessageBox::StandardButton answer;
        int wantQuestion; // message id of the one question, 0 for none
        B3 wantMode, wantChecked, wantEnabled;
    };
    // For example, "uncheck 0, no" starts from {true, true, false}. The click unchecks box 0, and
    // the No restores mode[0] and checks box 0 again. Mode and boxes end where they began, with
    // the options enabled.
    const Case cases[] = {
        {"check 0, yes",
         {false, false, false},
         0,
         QMessageBox::Yes,
         5303,
         {true, false, false},
         {true, false, false},
         {true, true, true}},
        {"check 0, no",
         {false, false, false},
         0,
         QMessageBox::No,
         5303,
         {false, false, false},
         {false, false, false},
         {true, false, false}},
        {"uncheck 0, yes",
         {true, true, true},
         0,
         QMessageBox::Yes,
         5305,
         {false, false, false},
         {false, false, false},
         {true, false, false}},
        {"uncheck 0, no",
         {true, true, false},
         0,
         QMessageBox::No,
         5305,
         {true, true, false},
         {true, true, false},
         {true, true, true}},
        {"check 1, yes",
         {true, false, false},
         1,
         QMessageBox::Yes,
         5333,
         {true, true, false},
         {true, true, false},
         {true, true, true}},
        {"check 1, no",
         {true, false, false},
         1,
         QMessageBox::No,
         5333,
         {true, false, false},
         {true, false, false},
         {true, true, true}},
        {"uncheck 1",
         {true, true, false},
         1,
         QMessageBox::Yes,
         0,
         {true, false, false},
         {true, false, false},
         {true, true, true}},
        {"check 2, yes",
         {true, false, false},
         2,
         QMessageBox::Yes,
         5062,
         {true, false, true},
         {true, false, true},
         {true, true, true}},
        {"check 2, no",
         {true, false, false},
         2,
         QMessageBox::No,
         5062,
         {true, false, false},
         {true, false, false},
         {true, true, true}},
        {"uncheck 2",
         {true, false, true},
         2,
         QMessageBox::Yes,
         0,
         {true, false, false},
         {true, false, false},
         {true, true, true}},
    };
    const QHash<int, QString> texts = {
        {5303, "Select automatic load mode.\r\nCaution! Download commands are not active."},
        {5305, "Deselect automatic load mode.\r\nCaution! Buttons must be used to download."},
        {5333, "Remove Data after download.\r\nReady?"},
        {5062, "Terminate after download.\r\nReady?"},
    };
    for (const Case &c : cases) {
        Boxes b(c.start);
        ScriptedPrompts &prompts = b.prompts;
        // An answer is queued even where no question is expected; those cases check that nothing
        // was asked.
        prompts.boxAnswers = {c.answer};
        // click() toggles the box, and toggled runs the handler before this returns.
        b.box[c.click]->click();
        if (c.wantQuestion) {
            ASSERT_EQ(prompts.boxes.size(), 1) << c.what;
            EXPECT_EQ(prompts.boxes[0].text, texts.value(c.wantQuestion)) << c.what;
            EXPECT_EQ(prompts.boxes[0].icon, QMessageBox::Question) << c.what;
        } else {
            EXPECT_TRUE(prompts.boxes.isEmpty()) << c.what;
        }
        EXPECT_EQ(b.mode, c.wantMode) << c.what;
        EXPECT_EQ(b.Checked(), c.wantChecked) << c.what;
        EXPECT_EQ(b.Enabled(), c.wantEnabled) << c.what;
        // The guard must be set again after every path, or later user clicks would be ignored.
        EXPECT_TRUE(b.handler.GuardSet()) << c.what;
    }
}

TEST(AutoLoadBoxes, BoxesKeepWorkingAfterASequenceAndProgramChanges)
{
    Boxes b({true, false, false});
    b.handler.DisableAll();
    EXPECT_EQ(b.Enabled(), (B3{false, false, false}));
    // Box 1 is enabled because box 0 is checked, not because of mode[1].
    b.handler.EnableAfterSequence();
    EXPECT_EQ(b.Enabled(), (B3{true, true, false})); // box 2 keeps its state

    // A change of the settings shown again asks nothing and leaves the boxes usable.
    b.mode = {false, false, false};
    // Unchecking box 0 here raises toggled while the guard is cleared, so no question comes.
    b.handler.SetFromSettings();
    EXPECT_TRUE(b.prompts.boxes.isEmpty());

    b.prompts.boxAnswers = {QMessageBox::Yes};
    // A question for this click shows the guard was set again after SetFromSettings. Box 0 must
    // still be enabled for click() to act.
    b.box[0]->click();
    EXPECT_EQ(b.prompts.boxes.size(), 1);
    EXPECT_TRUE(b.mode[0]);
}

} // namespace
