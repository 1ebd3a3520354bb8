// What every sequence shares: the button lock, the end of a cancelled All Download, the information
// log's lines and the elapsed-time text.

#include "core/Globals.h"
#include "link/frmUpload.h"
#include "download/DownloadPage.h"
#include "download/DownloadSequences.h"
#include "download/ElapsedTime.h"
#include "testsupport/shell/SequenceTestRig.h"
#include "testsupport/QtPrinters.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace SequenceTest;

namespace
{

// Tests the window's download-button lock, the end of a cancelled All Download, the information
// log's line breaks and the elapsed-time text. Each fixture test drives a started Rig: Set puts
// the enabled states of ten controls, the host locks and unlocks the download buttons, and States
// reads them back for comparison. Both helpers use one order: cmdInst(4), then cmdDown 0 to 5,
// then chkAutoLoad 0 to 2.
class SequenceFrame : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(r.started); }

    // Enabled states of cmdInst(4), cmdDown(0..5) and chkAutoLoad(0..2).
    std::vector<bool> States()
    {
        std::vector<bool> s{r.w->cmdInst(4)->isEnabled()};
        for (const QPushButton *b : r.w->downloadPage()->cmdDown)
            s.push_back(b->isEnabled());
        for (const QCheckBox *c : r.w->downloadPage()->chkAutoLoad)
            s.push_back(c->isEnabled());
        return s;
    }
    // The vector must hold ten entries in States' order: index 0 for cmdInst(4), 1 to 6 for
    // cmdDown, 7 to 9 for chkAutoLoad.
    void Set(const std::vector<bool> &s)
    {
        r.w->cmdInst(4)->setEnabled(s[0]);
        for (int i = 0; i < 6; ++i)
            r.w->downloadPage()->cmdDown[i]->setEnabled(s[1 + i]);
        for (int i = 0; i < 3; ++i)
            r.w->downloadPage()->chkAutoLoad[i]->setEnabled(s[7 + i]);
    }

    Rig r;
};

TEST_F(SequenceFrame, TheUnlockGivesBackWhatTheLockKept)
{
    struct Case {
        std::vector<bool> before;
        bool box0Checked;
        std::vector<bool> after;
    };
    // In the second case box 0 was disabled before the lock and comes back enabled, while box 1
    // comes back disabled because box 0 is unchecked.
    const QList<Case> cases{
        // Buttons as they were; box 0 usable, box 1 follows box 0, box 2 stays disabled.
        {{true, true, false, true, false, true, false, true, true, true},
         true,
         {true, true, false, true, false, true, false, true, true, false}},
        {{false, false, true, false, true, false, true, false, false, false},
         false,
         {false, false, true, false, true, false, true, true, false, false}},
    };
    for (const Case &c : cases) {
        // Blocking box 0's signals keeps setChecked from changing the other boxes before Set
        // records the states under test.
        const QSignalBlocker quiet(r.w->downloadPage()->chkAutoLoad[0]);
        r.w->downloadPage()->chkAutoLoad[0]->setChecked(c.box0Checked);
        Set(c.before);
        r.Host().LockDownloadButtons();
        EXPECT_EQ(States(), std::vector<bool>(10, false));
        r.Host().UnlockDownloadButtons();
        EXPECT_EQ(States(), c.after);
    }
}

TEST_F(SequenceFrame, AButtonEnabledWhileLockedIsDisabledAgainByTheUnlock)
{
    Set({true, false, false, false, false, false, false, true, false, false});
    r.Host().LockDownloadButtons();
    // cmdDown[3] sits at index 4 of the Set vector, where it is false, so the unlock puts back
    // false whatever was changed during the lock.
    r.w->downloadPage()->cmdDown[3]->setEnabled(true);
    r.Host().UnlockDownloadButtons();
    EXPECT_FALSE(r.w->downloadPage()->cmdDown[3]->isEnabled());
    EXPECT_TRUE(r.w->cmdInst(4)->isEnabled());
}

TEST_F(SequenceFrame, TheEndOfACancelledAllDownload)
{
    Set({true, true, true, false, false, true, false, true, false, false});
    r.Host().LockDownloadButtons();
    // A non-zero busy state and a shown window let the test see the end reset the state to 0 and
    // close the window.
    r.w->progressWindow().setBusyState(5);
    r.w->progressWindow().ShowModeless();
    // The tree starts clean so that the end's MarkTreeDirty is seen.
    r.w->setTreeDirty(false);

    r.w->sequences().EndDownloadSequence();
    EXPECT_EQ(r.SerialCount("--- All download sequence Finished. Date ="), 1);
    EXPECT_TRUE(r.w->TreeDirty());
    EXPECT_EQ(r.w->progressWindow().BusyState(), 0);
    EXPECT_FALSE(r.w->progressWindow().IsLoaded());
    // The states given to Set come back because the end calls UnlockDownloadButtons.
    EXPECT_EQ(States(), (std::vector<bool>{true, true, true, false, false, true, false, true, false, false}));
}

TEST_F(SequenceFrame, ALineEndingInALineBreakLeavesAnEmptyLineAfterIt)
{
    // Clearing first leaves only the two added lines in the plain text.
    r.w->downloadPage()->rtbLog->clear();
    r.w->AddInfoLog(modMain::LoadMessage(5415), Green);
    r.w->AddInfoLog(modMain::LoadMessage(5414), Green);
    EXPECT_EQ(
        r.w->downloadPage()->rtbLog->toPlainText(),
        "VQ-3500 Instrument Information Download Complete.\n\nVQ-3500 Instrument Information Download.\n");
}

TEST(ElapsedTime, HoursMinutesAndSecondsBelowADay)
{
    const DateValue start = *DateValue::fromText("2024/05/06 10:00:00");
    struct Case {
        const char *now;
        const char *text;
    };
    // The third case is a day and 1 h 3 min after the start, 25:03:00 in all, yet the text reads
    // 01:03:00: the whole day is left out.
    for (const Case c : {Case{"2024/05/06 10:00:05", "00:00:05"}, Case{"2024/05/06 12:34:56", "02:34:56"},
                         Case{"2024/05/07 11:03:00", "01:03:00"}})
        EXPECT_EQ(ElapsedText(start, *DateValue::fromText(c.now)), c.text) << c.now;
}

} // namespace
