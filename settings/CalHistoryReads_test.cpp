// The Calibration History page read while another program holds the store: the user can open it while
// a download waits for the store, when SQLite's wait would freeze the window.
#include "grid/Grid.h"
#include "settings/CalHistoryPage.h"
#include "testsupport/HeldStoreRead.h"
#include "testsupport/SettingsTestSupport.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
class CalHistoryOfAHeldStore : public ::testing::TestWithParam<HeldStoreRead::Case>
{
};

// The page keeps its heading row alone and gives the store's reason, which the main window puts in red
// on the Download page.
TEST_P(CalHistoryOfAHeldStore, SaysWhyAndWaitsInsideSqliteOnlyOutsideADownload)
{
    const HeldStoreRead::Case &c = GetParam();
    const SettingsTest::PinnedLocale locale;
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    CalHistoryPage page;

    const HeldStoreRead::Outcome read = HeldStoreRead::Run(
        db.Path(), c.duringADownload, [&](QString *why) { return page.ShowCalHistory(db.Path(), why); });

    ASSERT_TRUE(read.holdFailure.isEmpty()) << read.holdFailure.toStdString();
    ASSERT_TRUE(read.meterFailure.isEmpty()) << read.meterFailure.toStdString();
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.reason, db.Path() + ": database is locked");
    EXPECT_EQ(read.waitedInsideSqliteMs, c.waitInsideSqliteMs);
    EXPECT_EQ(page.vfgHistory->Rows(), 1);
}

INSTANTIATE_TEST_SUITE_P(Holds, CalHistoryOfAHeldStore, ::testing::ValuesIn(HeldStoreRead::Cases()),
                         [](const auto &info) { return HeldStoreRead::CaseName(info.param); });
} // namespace
