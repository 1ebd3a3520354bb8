#!/usr/bin/env bash
# The test of scripts/run-share.sh as scripts/test-shares.cmake registers it (ctest runs it as
# RunShareScript), on a small test program of four cases, one disabled, in two shares: each share runs
# the cases GoogleTest deals it, once each and in their order, whatever GoogleTest variable the caller
# exported (a filter that matches nothing, the disabled cases, a repeat count, a shuffle, a brief
# report); and a share that holds no case fails. The program's cases one by one (label `case`) run
# theirs whatever such variable. Exit status 0 when so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
probe_shares "${1:-}"

# The cases the two shares ran, in order, one line each as "[ RUN ] Suite.Case" names them.
cases_run() {
    (cd "$tree/build" && env "$@" ctest -V -R '^probe/[12]of2$' 2>&1 || true) | sed -n 's/^[0-9]*: \[ RUN      \] //p'
}
expected="$(printf '%s\n' Probe.Runs Other.Runs Probe.Skips)"
bad=0
# The seed 1 deals Other.Runs first.
for variables in GTEST_FILTER=NoSuchCase GTEST_ALSO_RUN_DISABLED_TESTS=1 GTEST_REPEAT=0 GTEST_REPEAT=2 \
    "GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=1" GTEST_BRIEF=1; do
    read -ra variable <<<"$variables"
    said="$(cases_run "${variable[@]}")"
    if [ "$said" != "$expected" ]; then
        echo "with $variables the shares ran:"
        echo "${said:-(no case)}"
        bad=1
    fi
done
[ "$bad" -eq 0 ] && echo "an inherited GoogleTest variable changes nothing a share runs"

status=0
said="$(cd "$tree/build" && ctest --output-on-failure -R '^probe/5of5$' 2>&1)" || status=$?
if [ "$status" -eq 0 ] || ! grep -q 'run-share: this share of .*probe ran no case' <<<"$said"; then
    echo "a share with no case exited $status and said:"
    echo "$said"
    bad=1
else
    echo "a share with no case fails"
fi
# The same program's cases one by one, as the build registers them (label `case`): each runs its case
# whatever GoogleTest variable the caller exported, and the list of cases is the program's whole list.
cat >>"$tree/CMakeLists.txt" <<'CMAKE'
include(GoogleTest)
vq_test_cases(probe 0)
CMAKE
cmake -S "$tree" -B "$tree/build" >/dev/null
for variables in GTEST_REPEAT=0 GTEST_FILTER=NoSuchCase GTEST_BRIEF=1; do
    said="$(cd "$tree/build" && env "$variables" ctest -V -L '^case$' -R '^Probe\.Runs$' 2>&1 || true)"
    if ! grep -q '\[       OK \] Probe\.Runs' <<<"$said"; then
        echo "with $variables the case Probe.Runs said:"
        echo "$said"
        bad=1
    fi
done
[ "$bad" -eq 0 ] && echo "an inherited GoogleTest variable changes nothing a case runs"
exit "$bad"
