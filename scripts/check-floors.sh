#!/usr/bin/env bash
# Names every #include that runs up a floor. The floors, lowest first, are the list between the
# "floors: begin" and "floors: end" marks of README.md. A file may include its own floor and those
# below; only test files (*_test.cpp, *_test.h), testsupport/ and fuzz/ may include testsupport/.
# Exit status 1 when an include runs up a floor or a source folder has no floor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

declare -A floor
while read -r number folders; do
    for f in $folders; do floor[$f]=$number; done
done < <(sed -n '/<!-- floors: begin -->/,/<!-- floors: end -->/p' README.md | grep -E '^ +[0-9]+ ')
if [ "${#floor[@]}" -eq 0 ]; then
    echo "check-floors: no floors found in README.md" >&2
    exit 1
fi

bad=0
for dir in */; do
    dir=${dir%/}
    case $dir in build|build-*|testsupport|fuzz|scripts) continue ;; esac
    if [ -z "${floor[$dir]:-}" ] && [ -n "$(find "$dir" -name '*.cpp' -o -name '*.h' | head -1)" ]; then
        echo "$dir/: a source folder with no floor in README.md" >&2
        bad=1
    fi
done

floors=$(for f in "${!floor[@]}"; do printf '%s=%s ' "$f" "${floor[$f]}"; done)
grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
    --exclude-dir='build' --exclude-dir='build-*' --exclude-dir='.git' . | sed 's|^\./||' |
    awk -v floors="$floors" '
        BEGIN { n = split(floors, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], p, "="); floor[p[1]] = p[2] } }
        {
            split($0, parts, ":"); file = parts[1]; line = parts[2]
            from = file; sub(/\/.*/, "", from)
            if (from == "testsupport" || from == "fuzz" || !(from in floor)) next
            target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
            if (index(target, "/") == 0) next
            to = target; sub(/\/.*/, "", to)
            if (to == "testsupport") {
                if (file ~ /_test\.(cpp|h)$/) next
                printf "%s:%s: includes \"%s\": test support in a product file\n", file, line, target
                bad = 1
            } else if ((to in floor) && floor[to] + 0 > floor[from] + 0) {
                printf "%s:%s: includes \"%s\" (floor %s, %s/) from floor %s (%s/)\n", file, line, target, floor[to], to, floor[from], from
                bad = 1
            }
        }
        END { exit bad }' >&2 || bad=1

exit $bad
