#!/usr/bin/env bash
# Names every compiled file that took in a header of a folder it does not stand on, from what the
# compiler read: the dependency files a Makefile build writes beside each object (*.o.d, listed in each
# target's DependInfo.cmake), so an include spelled relative ("../x/y.h"), in angle brackets or through
# a macro counts as any other. Each source folder is a floor of its own: the list between the "floors:
# begin" and "floors: end" marks of README.md names, a line each and lowest first, a folder and the
# folders listed above it that it stands on. A file may take in its own folder and every folder its
# folder stands on, directly or through another; two folders never take in each other. Only test
# programs (the targets *_tests and the objects of their files, *_test_units), testsupport/ and fuzz/
# may take in testsupport/, and a test program may take in whatever the test support it includes takes
# in.
# A header is checked where a file of its own folder or one below it includes it; a header no such
# file includes is run through the preprocessor alone (-MM, with its folder's flags).
# Exit status 1 when a floor is crossed, a source folder has no floor, the list names a folder not
# listed above it, the build folder was made from another source tree or has no dependency files
# (build first: ./test runs this after the build).
#
#   scripts/check-floors.sh [--root SOURCE_DIR] [BUILD_DIR]     (default: this tree and its build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = "--root" ]; then
    root="$(cd "$2" && pwd)"
    shift 2
fi
build="$(cd "${1:-${BUILD_DIR:-$root/build}}" && pwd)"
cd "$root"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The build folder must have been configured from this tree: another checkout's files are no files of
# this tree, and nothing it took in would be checked.
made_from="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
if [ -z "$made_from" ] || [ "$(cd "$made_from" 2>/dev/null && pwd -P)" != "$(pwd -P)" ]; then
    echo "check-floors: $build was made from ${made_from:-no source tree}, not from $root" >&2
    exit 1
fi

# floor[F]: F is listed; below[F]: " F " and every folder F stands on, directly or through another.
declare -A floor below
bad=0
while read -r folder under; do
    for u in $under; do
        if [ -z "${floor[$u]:-}" ]; then
            echo "README.md: $folder/ stands on $u/, which is not listed above it" >&2
            bad=1
        fi
    done
    if [ -n "${floor[$folder]:-}" ]; then
        echo "README.md: $folder/ is listed twice" >&2
        bad=1
    fi
    floor[$folder]=1
    below[$folder]=" $folder "
    for u in $under; do
        for b in ${below[$u]:-}; do
            case "${below[$folder]}" in *" $b "*) ;; *) below[$folder]+="$b " ;; esac
        done
    done
done < <(sed -n '/<!-- floors: begin -->/,/<!-- floors: end -->/p' README.md | grep -E '^ +[a-z]')
if [ "${#floor[@]}" -eq 0 ]; then
    echo "check-floors: no floors found in $root/README.md" >&2
    exit 1
fi

for dir in */; do
    dir=${dir%/}
    case $dir in build|build-*|testsupport|fuzz|scripts) continue ;; esac
    if [ -z "${floor[$dir]:-}" ] && [ -n "$(find "$dir" -name '*.cpp' -o -name '*.h' | head -1)" ]; then
        echo "$dir/: a source folder with no floor in README.md" >&2
        bad=1
    fi
done
# "from>to" for every folder and each folder it may take in (itself included).
floors=$(for f in "${!floor[@]}"; do for b in ${below[$f]}; do printf '%s>%s ' "$f" "$b"; done; done)

# The compiled units: "<depfile> <folder> <test|product> <target folder>", one a line, from the
# DependInfo.cmake of every target of a folder with a floor.
find "$build" -path '*/CMakeFiles/*.dir/DependInfo.cmake' | sort >"$scratch/infos"
[ -s "$scratch/infos" ] || { echo "check-floors: $build is no configured build folder" >&2; exit 1; }
# shellcheck disable=SC2046
awk -v floors="$floors" -v build="$build" '
    BEGIN { n = split(floors, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], p, ">"); floor[p[1]] = 1; under[p[1], p[2]] = 1 } }
    FNR == 1 {
        target_dir = FILENAME; sub(/\/DependInfo\.cmake$/, "", target_dir)
        target = target_dir; sub(/.*\//, "", target); sub(/\.dir$/, "", target)
        folder = substr(target_dir, length(build) + 2); sub(/\/.*/, "", folder)
        kind = target ~ /_test(s|_units)$/ ? "test" : "product"
    }
    (folder in floor) && $3 == "\"gcc\"" {
        depfile = $4; gsub(/"/, "", depfile)
        if (!seen[depfile]++) print build "/" depfile " " folder " " kind " " target_dir
    }' $(cat "$scratch/infos") >"$scratch/units"
missing=0
while read -r depfile _; do [ -f "$depfile" ] || missing=$((missing + 1)); done <"$scratch/units"
if [ ! -s "$scratch/units" ] || [ "$missing" -gt 0 ]; then
    echo "check-floors: $build holds no dependency files for $missing of its $(wc -l <"$scratch/units") units (build it first, with Unix Makefiles)" >&2
    exit 1
fi

# relation UNITS_FILE: the project files each unit took in, one a line: "<unit>\t<kind>\t<folder>\t
# <target folder>\t<file>" (files of the sources as "core/Db.h"; generated files and the system's left
# out). UNITS_FILE lines: "<depfile> <folder> <kind> <target folder> [<unit name>]".
relation() {
    [ -s "$1" ] || return 0
    # shellcheck disable=SC2046
    awk -v root="$root" -v build="$build" '
        function normal(path, base,    parts, n, i, out, k) {
            if (substr(path, 1, 1) != "/") path = base "/" path
            n = split(path, parts, "/"); k = 0
            for (i = 1; i <= n; i++) {
                if (parts[i] == "" || parts[i] == ".") continue
                if (parts[i] == "..") { if (k > 0) k--; continue }
                out[++k] = parts[i]
            }
            path = ""
            for (i = 1; i <= k; i++) path = path "/" out[i]
            return path
        }
        function settle(    deps, n, i, path, base) {
            gsub(/\\ /, "\001", text)
            sub(/^[^:]*:/, "", text)
            n = split(text, deps, " ")
            base = tdir[unit]; sub(/\/CMakeFiles\/.*/, "", base)
            for (i = 1; i <= n; i++) {
                gsub("\001", " ", deps[i])
                path = normal(deps[i], base)
                if (index(path, build "/") == 1 || index(path, root "/") != 1) continue
                path = substr(path, length(root) + 2)
                if (path ~ /^build(-[^\/]*)?\//) continue
                print name[unit] "\t" kind[unit] "\t" folder[unit] "\t" tdir[unit] "\t" path
            }
        }
        FILENAME == ARGV[1] { folder[$1] = $2; kind[$1] = $3; tdir[$1] = $4; name[$1] = NF > 4 ? $5 : $1; next }
        FNR == 1 { if (unit != "") settle(); unit = FILENAME; text = "" }
        { line = $0; sub(/\\$/, "", line); text = text " " line }
        END { if (unit != "") settle() }
        ' "$1" $(cut -d' ' -f1 "$1")
}

# The preprocessor alone on one file (-MM, with the flags of the target in TARGET_DIR): writes its
# depfile to OUT. mm FILE TARGET_DIR OUT
mm() {
    local flags
    flags="$(sed -n 's/^CXX_\(DEFINES\|INCLUDES\|FLAGS\) = //p' "$2/flags.make" | tr '\n' ' ')"
    # shellcheck disable=SC2086
    if ! (cd "$(dirname "$2")" && c++ $flags -x c++ -MM -MT "$1" -MF "$3" "$root/$1" -o /dev/null) 2>"$3.err"; then
        echo "check-floors: the preprocessor failed on $1:" >&2
        cat "$3.err" >&2
        : >"$3"
        return 1
    fi
}

# parallel COMMAND...: runs it in the background, as many at once as there are processors; settle
# waits for them all, false when one failed.
jobs_max="$(nproc)"
running=0
failed=0
parallel() {
    if [ "$running" -ge "$jobs_max" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
    "$@" &
    running=$((running + 1))
}
settle() {
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$((running - 1))
    done
    [ "$failed" -eq 0 ]
}

# run_alone LIST NAME: runs each header of LIST (lines of header, folder, kind and target folder) through
# the compiler alone, with the flags of that target, and adds what each took in to the relation.
run_alone() {
    local n=0
    : >"$scratch/$2-units"
    while IFS=$'\t' read -r header folder kind target_dir; do
        n=$((n + 1))
        parallel mm "$header" "$target_dir" "$scratch/$2-$n.d"
        echo "$scratch/$2-$n.d $folder $kind $target_dir $header" >>"$scratch/$2-units"
    done <"$1"
    settle || bad=1
    relation "$scratch/$2-units" >>"$scratch/took"
}

relation "$scratch/units" >"$scratch/took"

# Headers no unit of their own floor or below took in, and headers no unit took in at all: each is
# run alone, with the flags of a target of its folder (the test program's for a test header).
{ find "${!floor[@]}" -name "*.h" 2>/dev/null || true; } | sort >"$scratch/all-headers"
awk -F'\t' -v floors="$floors" -v scratch="$scratch" '
    BEGIN { n = split(floors, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], p, ">"); floor[p[1]] = 1; under[p[1], p[2]] = 1 } }
    FILENAME == ARGV[1] { split($0, u, " "); if (!((u[2], u[3]) in tdir)) tdir[u[2], u[3]] = u[4]; next }
    FILENAME == ARGV[2] {
        top = $5; sub(/\/.*/, "", top)
        if ($5 ~ /\.h$/ && (top, $3) in under) covered[$5] = 1
        next
    }
    !($1 in covered) {
        top = $1; sub(/\/.*/, "", top)
        k = $1 ~ /_test\.h$/ ? "test" : "product"
        d = (top, k) in tdir ? tdir[top, k] : (top, "product") in tdir ? tdir[top, "product"] : ""
        if (d == "") { print $1 ": no target of its folder to run it with" > "/dev/stderr"; bad = 1; next }
        print $1 "\t" top "\t" k "\t" d
    }
    END { exit bad }
    ' "$scratch/units" "$scratch/took" "$scratch/all-headers" >"$scratch/alone" || bad=1
run_alone "$scratch/alone" alone

# What the test support takes in, each header run alone once: the test support of each test program
# that took in a header above its floor.
awk -F'\t' -v floors="$floors" '
    BEGIN { n = split(floors, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], p, ">"); floor[p[1]] = 1; under[p[1], p[2]] = 1 } }
    $2 != "test" { next }
    $5 ~ /^testsupport\/.*\.h$/ { support[$1] = support[$1] " " $5; tdir[$5] = $4; next }
    { top = $5; sub(/\/.*/, "", top); if ((top in floor) && !(($3, top) in under)) above[$1] = 1 }
    END {
        for (u in above) {
            n = split(support[u], headers, " ")
            for (i = 1; i <= n; i++) if (!seen[headers[i]]++) print headers[i] "\ttestsupport\tsupport\t" tdir[headers[i]]
        }
    }' "$scratch/took" | sort >"$scratch/support"
run_alone "$scratch/support" support

# The verdict: every file a unit took in is of its floor or below, or test support in a test program,
# or taken in by test support that test program took in.
awk -F'\t' -v floors="$floors" '
    BEGIN { n = split(floors, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], p, ">"); floor[p[1]] = 1; under[p[1], p[2]] = 1 } }
    $2 == "support" { through[$1, $5] = 1; next }
    {
        if (!($1 in order)) { order[$1] = ++units; unit[units] = $1 }
        took[$1, ++count[$1]] = $5
        folder[$1] = $3; kind[$1] = $2
    }
    END {
        for (u = 1; u <= units; u++) {
            name = unit[u]; from = folder[name]
            shown = name
            if (name ~ /\.o\.d$/) {
                # A unit of the build: named by the sources compiled in it.
                shown = ""
                for (i = 1; i <= count[name]; i++)
                    if (took[name, i] ~ /\.cpp$/) shown = shown (shown == "" ? "" : ", ") took[name, i]
            }
            for (i = 1; i <= count[name]; i++) {
                file = took[name, i]; top = file; sub(/\/.*/, "", top)
                if (top == "testsupport") {
                    if (kind[name] != "test") {
                        printf "%s (%s/): takes in %s: test support in a product file\n", shown, from, file
                        bad = 1
                    }
                    continue
                }
                if (!(top in floor) || (from, top) in under) continue
                excused = 0
                if (kind[name] == "test")
                    for (j = 1; j <= count[name] && !excused; j++)
                        if ((took[name, j], file) in through) excused = 1
                if (excused) continue
                printf "%s (%s/): takes in %s, and %s/ does not stand on %s/\n", shown, from, file, from, top
                bad = 1
            }
        }
        exit bad
    }' "$scratch/took" >&2 || bad=1

exit $bad
