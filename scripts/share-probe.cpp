// The small test program the tests of the share scripts run in shares (scripts/script-test.sh): two cases
// of one suite and one of another that run, one that skips, and a disabled one that would fail.
#include <gtest/gtest.h>
TEST(Probe, Runs) { EXPECT_EQ(1 + 1, 2); }
TEST(Probe, Skips) { GTEST_SKIP() << "no \"display\" & <no> screen"; }
TEST(Probe, DISABLED_Fails) { FAIL() << "a disabled case ran"; }
TEST(Other, Runs) { EXPECT_EQ(2 + 2, 4); }
