# Shared by the tests of the scripts (sourced): a scratch tree removed at exit, the verdict on what a
# script said, and a test program in shares.
here="$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

# put FILE: writes what comes on its input (a here-document) to FILE, with no process of its own: the
# tests write hundreds of small files, and a process start is what costs here.
put() {
    local text
    IFS= read -r -d '' text || true
    printf '%s' "$text" >"$1"
}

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

# probe_shares [PROBE]: a small test program (scripts/share-probe.cpp: Probe.Runs, Probe.Skips,
# Probe.DISABLED_Fails, which fails, and Other.Runs; PROBE where the build made it, else compiled here)
# whose shares scripts/test-shares.cmake registers in a CMake project configured in $tree/build:
# probe/1of2 (GoogleTest deals it Probe.Runs and Other.Runs) and 2of2 (Probe.Skips), and probe/1of5 to
# 5of5, the last two with no case; each with its Japanese twin (probe/1of2/ja ...).
probe_shares() {
    local probe="${1:-}"
    if [ -z "$probe" ]; then
        probe="$tree/probe"
        c++ -std=c++17 -O0 "$here/share-probe.cpp" -o "$probe" -lgtest -lgtest_main -pthread
    fi
    put "$tree/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(probe LANGUAGES NONE)
enable_testing()
include($here/test-shares.cmake)
add_executable(probe IMPORTED)
set_target_properties(probe PROPERTIES IMPORTED_LOCATION $probe)
vq_test_shares(probe 2 0)
vq_test_shares(probe 5 0)
CMAKE
    cmake -S "$tree" -B "$tree/build" >/dev/null
}
