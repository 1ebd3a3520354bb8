// The Calibration History page in the running main window: deleting one instrument's latest
// calibration behind the deletion password.

#include "mainwindow/frmMain.h"

#include "core/Db.h"
#include "core/Globals.h"
#include "core/StoreReads.h"
#include "grid/Grid.h"
#include "navigator/frmPassword.h"
#include "settings/CalHistoryPage.h"
#include "testsupport/StoreRows.h"
#include "testsupport/shell/MainWindowTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace MainWindowTestSupport;

namespace
{

class CalHistoryRun : public ::testing::Test
{
  protected:
    // The window starts on a store made for this test. The rows for VQ-0003 and VQ-0004 are added
    // before ShowCalHistory, and the last assertion checks that the page then lists all three
    // serials in serial order.
    void SetUp() override
    {
        PrepareProgramRun(dir.path());
        // The store holds the latest calibration of VQ-0002; two more instruments join it.
        ASSERT_FALSE(CreateStoreOfEveryKind(dir.path()).isEmpty());
        w = StartMainWindow(prompts);
        ASSERT_TRUE(w);
        // A positive result from AddRow is taken to mean the row was stored.
        ASSERT_GT(StoreRows::AddRow("cLatestHist", {{"SerialNo", "VQ-0003"}}), 0);
        ASSERT_GT(StoreRows::AddRow("cLatestHist", {{"SerialNo", "VQ-0004"}}), 0);
        page = w->calHistoryPage();
        w->ShowCalHistory();
        ASSERT_EQ(Serials(), (QStringList{"VQ-0002", "VQ-0003", "VQ-0004"}));
    }
    void TearDown() override
    {
        // The window is destroyed first. VQ3500_PORTS is then cleared so that no value left by
        // this run reaches the next test.
        w.reset();
        qunsetenv("VQ3500_PORTS");
    }
    // The serial numbers the page lists, top to bottom.
    QStringList Serials() const
    {
        QStringList serials;
        // Row 0 is skipped as the heading row, and column 0 holds the serial number.
        for (int r = 1; r < page->vfgHistory->Rows(); ++r)
            serials << page->vfgHistory->TextMatrix(r, 0);
        return serials;
    }
    // Reads cLatestHist directly and sorted, so checks on the store do not depend on the grid. If
    // the database cannot be opened, the one entry "(no database)" makes any comparison fail with
    // a readable value.
    QStringList StoredSerials() const
    {
        Db db;
        QStringList serials;
        if (!db.Open(Globals::DatabasePath))
            return {QStringLiteral("(no database)")};
        for (DbRecordSet rs = db.OpenRecordset(QStringLiteral("Select SerialNo From cLatestHist Order By SerialNo"));
             !rs.Eof(); rs.MoveNext())
            serials << rs.TextField(QStringLiteral("SerialNo"));
        return serials;
    }
    // The next password window: each entry typed and Continue pressed.
    void TypePasswords(const QStringList &entries)
    {
        // The step is queued on the prompts recorder and runs when the next dialog opens. The
        // reference dynamic_cast throws std::bad_cast if that dialog is not a frmPassword. Each
        // entry is typed and Continue (cmdPass[0]) pressed in the same window, and the window's
        // result becomes the dialog's result.
        prompts.dialogSteps << [entries](QDialog &dialog) {
            auto &window = dynamic_cast<frmPassword &>(dialog);
            window.show();
            for (const QString &entry : entries) {
                window.txtPass->setText(entry);
                window.cmdPass[0]->click();
            }
            return window.result();
        };
    }

    // Declared before w, so the temporary directory outlives the window that uses it.
    QTemporaryDir dir;
    WindowPrompts prompts;
    std::unique_ptr<frmMain> w;
    // Owned by the window and set in SetUp.
    CalHistoryPage *page = nullptr;
};

TEST_F(CalHistoryRun, DeletesTheChosenInstrumentsCalibrationAloneAfterThePassword)
{
    // Row 1 is VQ-0002, so row 2 chooses VQ-0003. Only that serial may disappear.
    page->vfgHistory->setRow(2);
    // Queued before the trigger because the step must already be waiting when the password window
    // opens.
    TypePasswords({"wod"});
    page->mnuHistDel->trigger();
    // The password is the only question: no box follows it.
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(prompts.Unexpected().isEmpty());
    EXPECT_EQ(StoredSerials(), (QStringList{"VQ-0002", "VQ-0004"}));
    EXPECT_EQ(Serials(), (QStringList{"VQ-0002", "VQ-0004"}));
}

TEST_F(CalHistoryRun, AWrongPasswordDeletesNothing)
{
    // Row 1 chooses VQ-0002.
    page->vfgHistory->setRow(1);
    // Both entries go into one password window. The test then expects exactly one box, the
    // incorrect-password one, and no deletion.
    TypePasswords({"nope", ""});
    page->mnuHistDel->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Incorrect Password Entered");
    EXPECT_EQ(StoredSerials(), (QStringList{"VQ-0002", "VQ-0003", "VQ-0004"}));
    EXPECT_EQ(Serials(), (QStringList{"VQ-0002", "VQ-0003", "VQ-0004"}));
}

// While a download runs nothing is asked that would hold it: a notice says to ask again afterwards.
TEST_F(CalHistoryRun, ADeletionDuringADownloadIsNotAskedAndDeletesNothing)
{
    page->vfgHistory->setRow(2);
    {
        // The mark exists only inside this block, so the download counts as running just while the
        // menu item is triggered.
        const StoreReads::DownloadMark downloading;
        page->mnuHistDel->trigger();
    }
    // No password step was queued, so an empty dialogsRun shows no password window opened at all.
    EXPECT_TRUE(prompts.dialogsRun.isEmpty()) << "no password window";
    EXPECT_TRUE(prompts.boxes.isEmpty());
    ASSERT_EQ(prompts.notices.size(), 1);
    EXPECT_EQ(prompts.notices[0].text, "A download is running: the calibration can be deleted once it has ended.");
    EXPECT_EQ(prompts.notices[0].title, "Delete Calibration History");
    EXPECT_EQ(StoredSerials(), (QStringList{"VQ-0002", "VQ-0003", "VQ-0004"}));
}

TEST_F(CalHistoryRun, NothingIsAskedWithoutAChosenRow)
{
    // Row 0 is the heading row, so no instrument is chosen.
    page->vfgHistory->setRow(0);
    page->mnuHistDel->trigger();
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(StoredSerials(), (QStringList{"VQ-0002", "VQ-0003", "VQ-0004"}));
}

} // namespace
