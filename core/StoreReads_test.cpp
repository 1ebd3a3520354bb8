// Whether the store's readers skip SQLite's wait follows the download sequences that run.
#include "core/StoreReads.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
TEST(StoreReads, ReadersSkipTheWaitUntilTheLastDownloadMarkEnds)
{
    ASSERT_EQ(StoreReads::BusyTimeoutMs(), 5000);
    std::optional<StoreReads::DownloadMark> first(std::in_place);
    EXPECT_TRUE(StoreReads::DownloadRunning());
    EXPECT_EQ(StoreReads::BusyTimeoutMs(), 0);
    {
        const StoreReads::DownloadMark second;
        first.reset();
        EXPECT_EQ(StoreReads::BusyTimeoutMs(), 0) << "a mark still lives";
    }
    EXPECT_FALSE(StoreReads::DownloadRunning());
    EXPECT_EQ(StoreReads::BusyTimeoutMs(), 5000);
}
} // namespace
