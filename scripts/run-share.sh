#!/usr/bin/env bash
# Runs one share of a test program's cases as CTest's <program>/<k>of<n> (scripts/test-shares.cmake):
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX choose the share, and no other GoogleTest variable of the
# caller's environment counts. A filter (GTEST_FILTER), the disabled cases (GTEST_ALSO_RUN_DISABLED_TESTS),
# a repeat count (GTEST_REPEAT=0 runs nothing), a shuffled order and its seed, a stop at the first
# failure, a report file or a brief report would each change what the share runs or how it reports
# it, and a developer may have exported one for a focused run by hand.
# The share fails when it ran no case. It leaves GoogleTest's report in REPORT.xml and the cases it
# skipped, "Suite.Case: reason" a line each, in REPORT.skipped (empty when none), which ./test names:
# CTest says "Passed" of a share that skipped some of its cases.
#
#   scripts/run-share.sh PROGRAM REPORT
set -uo pipefail
program="${1:?usage: run-share.sh PROGRAM REPORT}"
report="${2:?usage: run-share.sh PROGRAM REPORT}"
while IFS= read -r variable; do
    case "$variable" in
        GTEST_TOTAL_SHARDS | GTEST_SHARD_INDEX) ;;
        GTEST_*) unset "$variable" ;;
    esac
done < <(compgen -e)
mkdir -p "$(dirname "$report")"
rm -f "$report.xml" "$report.skipped"
"$program" "--gtest_output=xml:$report.xml"
status=$?
if [ ! -f "$report.xml" ]; then
    echo "run-share: $program wrote no report ($report.xml)"
    exit $((status == 0 ? 1 : status))
fi
# GoogleTest writes one <testcase> line per case of the share, with status="run" for those it ran
# (result="skipped" for a skip, its reason in the <skipped message=...> that follows).
awk '
    function attribute(line, name,    value) {
        if (!match(line, " " name "=\"[^\"]*\"")) return ""
        value = substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
        gsub(/&#x0A;/, " ", value); gsub(/&quot;/, "\"", value); gsub(/&apos;/, "\x27", value)
        gsub(/&lt;/, "<", value); gsub(/&gt;/, ">", value); gsub(/&amp;/, "\\&", value)
        return value
    }
    /<testcase / { skipped = $0 ~ / result="skipped"/ ? attribute($0, "classname") "." attribute($0, "name") : ""; next }
    /<skipped / && skipped != "" {
        # The message starts with the file and line of the skip.
        reason = attribute($0, "message"); sub(/^[^ ]*:[0-9]+ /, "", reason)
        print skipped ": " reason; skipped = ""
    }
' "$report.xml" >"$report.skipped"
ran="$(grep -c '<testcase .* status="run"' "$report.xml")"
if [ "$status" -eq 0 ] && [ "$ran" -eq 0 ]; then
    echo "run-share: this share of $program ran no case"
    exit 1
fi
exit "$status"
