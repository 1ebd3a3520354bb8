#!/usr/bin/env bash
# Runs a test program as CTest's case-by-case tests (label `case`, scripts/test-shares.cmake) list and
# run it: with none of the caller's GoogleTest variables. Each such test names its one case on the
# command line, but a repeat count exported for a focused run by hand (GTEST_REPEAT=0 runs nothing, and
# passes), the disabled cases, a shuffle or a brief report would still change what it runs or reports,
# and a filter would change which cases are listed.
#
#   scripts/run-case.sh PROGRAM [ARGUMENT...]
while IFS= read -r variable; do
    case "$variable" in
        GTEST_*) unset "$variable" ;;
    esac
done < <(compgen -e)
exec "$@"
