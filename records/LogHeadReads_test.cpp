// A stored log loaded while another program holds the store: the user can open a log while a download
// waits for the store, when SQLite's wait would freeze the window. Every kind's loader reads its
// Log_Head row first.
#include "records/clsAlarm.h"
#include "records/clsAlarmEvent.h"
#include "records/clsHistory.h"
#include "records/clsInterval.h"
#include "records/clsPowerEvent.h"
#include "records/clsSnapShot.h"

#include "testsupport/HeldStoreRead.h"
#include "testsupport/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace
{
struct LoaderCase {
    const char *name;
    std::function<std::unique_ptr<clsLogRecord>()> make;
};

void PrintTo(const LoaderCase &c, std::ostream *out)
{
    *out << c.name;
}

template <class Record> LoaderCase LoaderOf(const char *name)
{
    return {name, [] { return std::make_unique<Record>(); }};
}

class LogOfAHeldStore : public ::testing::TestWithParam<std::tuple<LoaderCase, HeldStoreRead::Case>>
{
};

// The loader gives the store's reason, which the page that opens the log says.
TEST_P(LogOfAHeldStore, SaysWhyAndWaitsInsideSqliteOnlyOutsideADownload)
{
    const auto &[loader, c] = GetParam();
    TempDatabase db;
    ASSERT_TRUE(db.IsValid());
    // A log the loader would find but for the hold.
    ASSERT_TRUE(db.Execute(QStringLiteral("Insert Into Log_Head (SeqNo, Types) Values (1, 0);")));
    const std::unique_ptr<clsLogRecord> record = loader.make();
    record->setSeqNo(1);

    const HeldStoreRead::Outcome read = HeldStoreRead::Run(db.Path(), c.duringADownload, [&](QString *why) {
        const bool loaded = record->ReLoad();
        *why = record->LastFailure();
        return loaded;
    });

    ASSERT_TRUE(read.holdFailure.isEmpty()) << read.holdFailure.toStdString();
    ASSERT_TRUE(read.meterFailure.isEmpty()) << read.meterFailure.toStdString();
    EXPECT_FALSE(read.read);
    EXPECT_EQ(read.reason, db.Path() + ": database is locked");
    EXPECT_EQ(read.waitedInsideSqliteMs, c.waitInsideSqliteMs);
}

INSTANTIATE_TEST_SUITE_P(Holds, LogOfAHeldStore,
                         ::testing::Combine(::testing::Values(LoaderOf<clsSnapShot>("SnapShot"),
                                                              LoaderOf<clsPowerEvent>("PowerEvents"),
                                                              LoaderOf<clsAlarmEvent>("AlarmEvents"),
                                                              LoaderOf<clsHistory>("History"),
                                                              LoaderOf<clsInterval>("IntervalTrend"),
                                                              LoaderOf<clsAlarm>("AlarmTrend")),
                                            ::testing::ValuesIn(HeldStoreRead::Cases())),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    HeldStoreRead::CaseName(std::get<1>(info.param));
                         });
} // namespace
