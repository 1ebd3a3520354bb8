// The search of an alarm trend behind an event cell while another program holds the store: the user
// can click the cell while a download waits for the store, when SQLite's wait would freeze the window.
#include "browse/AlarmTrendSearch.h"

#include "testsupport/HeldStoreRead.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

namespace
{
class AlarmTrendSearchOfAHeldStore : public ::testing::TestWithParam<HeldStoreRead::Case>
{
};

// No trend is taken for "none found": the search gives the store's reason, which the page says in its
// box.
TEST_P(AlarmTrendSearchOfAHeldStore, SaysWhyAndWaitsInsideSqliteOnlyOutsideADownload)
{
    const HeldStoreRead::Case &c = GetParam();
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    const DateValue event = *DateValue::fromParts(2024, 3, 15, 10, 0, 0);
    ASSERT_TRUE(db.Execute(
        QStringLiteral("Insert Into Log_Head (SeqNo, Types, SerialNo, Dates) Values (?, ?, ?, ?);"),
        {7, 2, QStringLiteral("SN-1"), event.value()}));
    qint32 found = 0;

    const HeldStoreRead::Outcome read = HeldStoreRead::Run(db.Path(), c.duringADownload, [&](QString *why) {
        found = AlarmTrendSearch::FindAlarmTrend(db.Path(), 1, QStringLiteral("SN-1"), event, {-30, 45}, why);
        return why->isEmpty();
    });

    ASSERT_TRUE(read.holdFailure.isEmpty()) << read.holdFailure.toStdString();
    ASSERT_TRUE(read.meterFailure.isEmpty()) << read.meterFailure.toStdString();
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.reason, db.Path() + ": database is locked");
    EXPECT_EQ(read.waitedInsideSqliteMs, c.waitInsideSqliteMs);
    EXPECT_EQ(found, -1);
}

INSTANTIATE_TEST_SUITE_P(Holds, AlarmTrendSearchOfAHeldStore, ::testing::ValuesIn(HeldStoreRead::Cases()),
                         [](const auto &info) { return HeldStoreRead::CaseName(info.param); });
} // namespace
