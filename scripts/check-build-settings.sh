#!/usr/bin/env bash
# Checks two settings of a built Makefile build folder (ctest runs it on the build as BuildSettings):
# - AUTOMOC runs only for targets with something to moc: no unit it added (<target>_autogen/
#   mocs_compilation.cpp) is empty, where its step and its unit would cost seconds for nothing;
# - a compiler launcher given on the command line is kept: the sources configured again with an empty
#   -DCMAKE_CXX_COMPILER_LAUNCHER= compile with no compiler cache in front, where the build folder
#   itself (configured without one) has the cache in front of its compiles.
# Exit status 1, naming what is wrong, when either does not hold.
#
#   scripts/check-build-settings.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: check-build-settings.sh BUILD_DIR}" && pwd)"
bad=0

# AUTOMOC only where it has something to do: every unit it added holds moc output. (A unit a target's
# rules no longer compile is left over from an earlier configuration.)
units=0
while IFS= read -r unit; do
    autogen="$(dirname "$unit")"
    target="$(basename "$autogen")"
    target="${target%_autogen}"
    rules="$(dirname "$autogen")/CMakeFiles/$target.dir/build.make"
    if [ ! -f "$rules" ]; then
        echo "$rules: missing (not a Makefile build?)" >&2
        bad=1
        continue
    fi
    grep -q "mocs_compilation\.cpp\.o:" "$rules" || continue
    units=$((units + 1))
    if ! grep -q '#include' "$unit"; then
        echo "${unit#"$build"/}: empty: AUTOMOC runs for a target none of whose headers declares Q_OBJECT," \
            "Q_GADGET or Q_NAMESPACE" >&2
        bad=1
    fi
done < <(find "$build" -path '*_autogen/mocs_compilation.cpp' -not -path '*/CMakeFiles/*')
if [ "$units" -eq 0 ]; then
    echo "$build: no AUTOMOC unit found (is it built?)" >&2
    bad=1
fi

# The launcher. A stand-in path for the cache makes the test the same with or without ccache.
cache="$(sed -n 's/^VQ_CCACHE:FILEPATH=//p' "$build/CMakeCache.txt")"
if [ -n "$cache" ] && [[ "$cache" != *NOTFOUND ]] && ! grep -q "CMAKE_CXX_COMPILER_LAUNCHER" "$build/CMakeCache.txt"; then
    grep -rqF --include=build.make "$cache" "$build" ||
        { echo "$build: configured without a launcher, yet no compile goes through $cache" >&2; bad=1; }
fi
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
stand_in=/vq-stand-in/ccache
# The compiler the build folder found is taken (its CMakeFiles/<version>/), not tried again: seconds saved.
found="$(find "$build/CMakeFiles" -maxdepth 1 -name '[0-9]*' -type d | head -1)"
if [ -n "$found" ]; then
    mkdir -p "$scratch/CMakeFiles" && cp -r "$found" "$scratch/CMakeFiles/"
fi
if ! cmake -S "$root" -B "$scratch" -G "Unix Makefiles" -DVQ_CCACHE="$stand_in" \
        -DCMAKE_CXX_COMPILER_LAUNCHER= >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log" >&2
    bad=1
elif grep -rlF --include=build.make "$stand_in" "$scratch" | head -3 | grep . >&2; then
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER= given, yet the files above compile through the cache" >&2
    bad=1
fi
exit $bad
