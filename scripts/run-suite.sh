#!/usr/bin/env bash
# Runs the tests of a build folder with CTest: each test program in its shares, with the script tests
# (not case by case: see vq_module in CMakeLists.txt), or what the arguments choose, handed to ctest in
# place of that choice. Then says how many cases the shares skipped, and which: CTest shows a skipped
# case as "Skipped" when it runs alone but says "Passed" of the share that holds it. Exit status
# ctest's.
#
#   scripts/run-suite.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -uo pipefail
build="${1:?usage: run-suite.sh BUILD_DIR [CTEST_ARGUMENTS...]}"
shift
cd "$build" || exit 1
if [ $# -eq 0 ]; then
    set -- --label-exclude '^case$'
fi
# The cases' scratch folders in memory, in a folder of this run's, where there is room (1 GiB free): every
# store commit and file save syncs, and on a disk the syncs set much of the suite's pace (27 s instead of
# 32 s on eight cores). A TMPDIR given is kept.
scratch=""
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
    [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge 1048576 ] 2>/dev/null; then
    scratch="$(mktemp -d /dev/shm/vq3500-suite.XXXXXX)" && export TMPDIR="$scratch"
fi
# Only what this run's shares skipped is named.
rm -rf shares
# Twice as many shares at once as processors: the shares that run the real program over a pseudo-terminal
# spend most of their time waiting for the line and its pauses, not computing (about 1 s of processor time in
# a run of 9 s); with one share a processor they held the processors idle and the suite took 91 s instead of
# 61 s on eight cores at a load of 12 to 22.
ctest --output-on-failure -j "$(($(nproc) * 2))" "$@"
status=$?
[ -n "$scratch" ] && rm -rf "$scratch"
# A Japanese twin's (scripts/test-shares.cmake) are named as such.
skipped="$(for list in shares/*.skipped; do
    [ -f "$list" ] || continue
    case "$list" in
        *-ja.skipped) sed 's/$/ (under Japanese)/' "$list" ;;
        *) cat "$list" ;;
    esac
done | sort)"
if [ -n "$skipped" ]; then
    count="$(printf '%s\n' "$skipped" | wc -l)"
    echo "Cases the shares skipped: $count"
    printf '%s\n' "$skipped" | sed 's/^/    /'
else
    echo "Cases the shares skipped: 0"
fi
exit "$status"
