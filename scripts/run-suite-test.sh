#!/usr/bin/env bash
# The test of scripts/run-suite.sh (ctest runs it as RunSuiteScript), on a small test program in two
# shares registered by scripts/test-shares.cmake, one of which skips a case: CTest says both passed,
# and the script must say how many cases the shares skipped and which, with the reason, a Japanese twin's
# named as such; a run of the other share alone names none (not the earlier run's), and a failing share's
# status is the script's.
# Exit status 0 when so.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
probe_shares "${1:-}"

# run_suite EXPECTED_STATUS EXPECTED_LINES ARGUMENTS...: the script's status, and its last lines, from
# the count of skipped cases on.
bad=0
run_suite() {
    local expected_status="$1" expected="$2" status=0 said
    shift 2
    said="$("$here/run-suite.sh" "$tree/build" "$@" 2>&1)" || status=$?
    if [ "$status" -ne "$expected_status" ] || [ "$(sed -n '/^Cases the shares skipped/,$p' <<<"$said")" != "$expected" ]; then
        echo "run-suite.sh $* exited $status and said:"
        echo "$said"
        echo "expected exit $expected_status and, from the count on:"
        echo "$expected"
        bad=1
    fi
}
run_suite 0 'Cases the shares skipped: 1
    Probe.Skips: no "display" & <no> screen' -R '^probe/.of2$'
run_suite 0 'Cases the shares skipped: 0' -R '^probe/1of2$'
run_suite 0 'Cases the shares skipped: 2
    Probe.Skips: no "display" & <no> screen
    Probe.Skips: no "display" & <no> screen (under Japanese)' -R '^probe/2of2(/ja)?$'
run_suite 8 'Cases the shares skipped: 1
    Probe.Skips: no "display" & <no> screen' -R '^probe/(2of2|5of5)$'
[ "$bad" -eq 0 ] && echo "the skipped cases of the shares are counted and named"
exit "$bad"
