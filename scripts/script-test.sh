# Shared by the tests of the scripts (sourced): a scratch tree removed at exit, the verdict on what a
# script said, and a test program in shares.
here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# expect_said SCRIPT STATUS SAID EXPECTED PASSED: the script must have exited 1 and said exactly
# EXPECTED; PASSED is printed when it did, and the test ends with status 1 when it did not.
expect_said() {
    if [ "$2" -ne 1 ] || [ "$3" != "$4" ]; then
        echo "$1 exited $2 and said:"
        echo "$3"
        echo "expected exit 1 and:"
        echo "$4"
        exit 1
    fi
    echo "$5"
}

# probe_shares: a small test program ($tree/probe: Probe.Runs, Probe.Skips, Probe.DISABLED_Fails,
# which fails, and Other.Runs) whose shares scripts/test-shares.cmake registers in a CMake project
# configured in $tree/build: probe/1of2 (GoogleTest deals it Probe.Runs and Other.Runs) and 2of2
# (Probe.Skips), and probe/1of5 to 5of5, the last two with no case.
probe_shares() {
    cat >"$tree/probe.cpp" <<'CPP'
#include <gtest/gtest.h>
TEST(Probe, Runs) { EXPECT_EQ(1 + 1, 2); }
TEST(Probe, Skips) { GTEST_SKIP() << "no \"display\" & <no> screen"; }
TEST(Probe, DISABLED_Fails) { FAIL() << "a disabled case ran"; }
TEST(Other, Runs) { EXPECT_EQ(2 + 2, 4); }
CPP
    c++ -std=c++17 -O0 "$tree/probe.cpp" -o "$tree/probe" -lgtest -lgtest_main -pthread
    cat >"$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES NONE)
enable_testing()
include($here/test-shares.cmake)
add_executable(probe IMPORTED)
set_target_properties(probe PROPERTIES IMPORTED_LOCATION $tree/probe)
vq_test_shares(probe 2 0)
vq_test_shares(probe 5 0)
CMAKE
    cmake -S "$tree" -B "$tree/build" >/dev/null
}
