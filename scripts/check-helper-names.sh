#!/usr/bin/env bash
# Names every two functions of one name in files one target compiles where one of them is file-local.
# The unity build puts several files of a target into one unit, where a call can quietly bind to
# another file's function of the same name: to a helper of another file (an overload that fits
# better, or the same signature hidden behind another), and a call of a public function of the target
# to a file-local helper of that name in a file before it (public "double Reading(long)" called with
# 700 gives 0.5 once "double Reading(int)" of another file stands in the same unit). Which files share
# a batch moves with every file added, so the whole target counts as one batch.
# A file-local function is one defined in an anonymous namespace, declared static outside a class, or
# defined without "static" after a static declaration in its file; a public one is any other function
# defined at namespace scope (a member defined outside its class is none). GoogleTest's PrintTo, Qt's
# qHash and swap, which each file overloads for its own types, are let be.
# The files of a target are taken as the build takes them: the .cpp files of one folder, the tests
# (*_test.cpp) apart from the rest; main.cpp, *_main.cpp (one program each) and fuzz/ (no unity
# build) are left out. Run by ./test before the build. Exit status 1 when such a pair exists.
#
#   scripts/check-helper-names.sh [SOURCE_DIR]        (default: this tree)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

mapfile -t files < <(find . -name '*.cpp' -not -path './build*' -not -path './.git/*' -not -path './fuzz/*' \
    -not -name 'main.cpp' -not -name '*_main.cpp' | sed 's|^\./||' | sort)
[ "${#files[@]}" -gt 0 ] || { echo "check-helper-names: no sources under $root" >&2; exit 1; }
# The named namespaces of the tree: "Name::Fn(...) {" defines a public function, "Class::Fn" a member.
namespaces="$(find . \( -name '*.cpp' -o -name '*.h' \) -not -path './build*' -not -path './.git/*' -print0 |
    xargs -0 grep -ohE '(^|[^A-Za-z0-9_])namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' 2>/dev/null |
    sed -E 's/.*namespace[[:space:]]+//' | sort -u | tr '\n' ' ')"

awk -v namespaces="$namespaces" '
    BEGIN { n = split(namespaces, ns, " "); for (i = 1; i <= n; i++) isns[ns[i]] = 1 }
    # A function at namespace scope, from the statement before its "{" (or its ";"): the name before
    # the first "(" when no "=" comes before it (a template parameter list aside); "" otherwise. Sets
    # local to whether it is file-local by its own words.
    function defined_name(stmt,    head, depth, i, c, p, name, qualifier) {
        sub(/^[ \t\n]+/, "", stmt)
        if (stmt ~ /^template[ \t\n]*</) {
            depth = 0
            for (i = index(stmt, "<"); i <= length(stmt); i++) {
                c = substr(stmt, i, 1)
                if (c == "<") depth++
                else if (c == ">" && --depth == 0) break
            }
            stmt = substr(stmt, i + 1)
        }
        p = index(stmt, "(")
        if (p == 0) return ""
        head = substr(stmt, 1, p - 1)
        if (head ~ /[=]/ || head ~ /(^|[^A-Za-z0-9_])(class|struct|union|enum|namespace|operator)([^A-Za-z0-9_]|$)/)
            return ""
        if (!match(head, /[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return ""
        name = substr(head, RSTART, RLENGTH); sub(/[ \t\n]+$/, "", name)
        qualifier = substr(head, 1, RSTART - 1); qualified = ""
        if (qualifier ~ /::[ \t\n]*$/) {
            # A member defined outside its class; a function of a named namespace is public.
            sub(/[ \t\n]*::[ \t\n]*$/, "", qualifier)
            if (!match(qualifier, /[A-Za-z_][A-Za-z0-9_:]*$/)) return ""
            qualified = substr(qualifier, RSTART); sub(/^.*::/, "", qualifier)
            if (!match(qualifier, /[A-Za-z_][A-Za-z0-9_]*$/) || !(substr(qualifier, RSTART) in isns)) return ""
        }
        if (name ~ /^[A-Z][A-Z0-9_]*$/) return ""                     # a macro (TEST_F, ...)
        # Names a library looks up by the argument type: each file overloads them for its own types.
        if (name == "PrintTo" || name == "qHash" || name == "swap") return ""
        # File-local: inside an anonymous namespace, or declared static.
        local = anon > 0 || head ~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/
        return name
    }
    # One function: its target, name, place, whether file-local, and the named namespace it is in
    # (an anonymous one adds nothing: its names are looked up as those of the namespace around it).
    function emit(name, at, local,    path, d) {
        path = ""
        for (d = 1; d <= depth; d++) if (scope[d] == "ns" && nsname[d] != "") path = path "::" nsname[d]
        if (qualified != "") path = path "::" qualified
        print group "\t" name "\t" FILENAME ":" at "\t" (local ? "local" : "public") "\t" path
    }
    # The scope a "{" opens, from the statement before it.
    function opened(stmt, at,    name) {
        if (stmt ~ /(^|[^A-Za-z0-9_])namespace[ \t\n]*$/) return "anon"
        if (match(stmt, /(^|[^A-Za-z0-9_])namespace[ \t\n]+[A-Za-z0-9_:]+[ \t\n]*$/)) {
            opened_name = substr(stmt, RSTART); sub(/^[^A-Za-z0-9_]*namespace[ \t\n]+/, "", opened_name)
            sub(/[ \t\n]+$/, "", opened_name)
            return "ns"
        }
        if (stmt ~ /^[ \t\n]*extern[ \t\n]*""[ \t\n]*$/) return "ns"
        if (scope[depth] == "block" || scope[depth] == "class") return "block"
        name = defined_name(stmt)
        if (name != "") { emit(name, at, local); return "block" }
        if (stmt ~ /(^|[^A-Za-z0-9_])(class|struct|union|enum)([^A-Za-z0-9_]|$)/ && stmt !~ /[=(]/) return "class"
        return "block"
    }
    FNR == 1 {
        group = FILENAME; sub(/\/[^\/]*$/, "", group)
        if (group == FILENAME) group = "."
        group = group (FILENAME ~ /_test\.cpp$/ ? " (tests)" : "")
        depth = 0; scope[0] = "ns"; anon = 0; stmt = ""; comment = 0; raw = ""; directive = 0; start = 0
    }
    {
        line = $0; out = ""; n = length(line); i = 1
        # A preprocessor line (and its continuations) says nothing here.
        if (directive || line ~ /^[ \t]*#/) { directive = line ~ /\\$/; next }
        while (i <= n) {
            c = substr(line, i, 1)
            if (comment) {
                if (c == "*" && substr(line, i + 1, 1) == "/") { comment = 0; i += 2 } else i++
                continue
            }
            if (raw != "") {
                p = index(substr(line, i), raw)
                if (p == 0) { i = n + 1; continue }
                i += p - 1 + length(raw); raw = ""; out = out "\"\""
                continue
            }
            if (c == "/" && substr(line, i + 1, 1) == "/") break
            if (c == "/" && substr(line, i + 1, 1) == "*") { comment = 1; i += 2; continue }
            if (c == "\"") {
                if (substr(line, i - 1, 1) == "R" && match(substr(line, i + 1), /^[^ ()\\]*\(/)) {
                    raw = ")" substr(line, i + 1, RLENGTH - 1) "\""
                    i += RLENGTH + 1
                    continue
                }
                for (i++; i <= n && substr(line, i, 1) != "\""; i++) if (substr(line, i, 1) == "\\") i++
                out = out "\"\""; i++
                continue
            }
            if (c == "\x27" && substr(line, i - 1, 1) !~ /[0-9A-Fa-f]/) {
                for (i++; i <= n && substr(line, i, 1) != "\x27"; i++) if (substr(line, i, 1) == "\\") i++
                out = out "\x27\x27"; i++
                continue
            }
            out = out c; i++
        }
        for (i = 1; i <= length(out); i++) {
            c = substr(out, i, 1)
            if (c == "{") {
                if (stmt ~ /^[ \t\n]*$/) start = FNR
                opened_name = ""
                kind = opened(stmt, start)
                scope[++depth] = kind; nsname[depth] = opened_name
                if (kind == "anon") anon++
                stmt = ""
            } else if (c == "}") {
                if (depth > 0) { if (scope[depth] == "anon") anon--; depth-- }
                stmt = ""
            } else if (c == ";") {
                # A static declaration makes its later definition file-local, "static" or not.
                if ((scope[depth] == "ns" || scope[depth] == "anon") && stmt ~ /(^|[^A-Za-z0-9_])static[ \t\n]/) {
                    name = defined_name(stmt)
                    if (name != "" && local) emit(name, start, 1)
                }
                stmt = ""
            } else {
                if (stmt ~ /^[ \t\n]*$/ && c !~ /[ \t]/) start = FNR
                stmt = stmt c
            }
        }
        stmt = stmt "\n"
    }
' "${files[@]}" | sort -t$'\t' -k1,1 -k2,2 -k3,3V | awk -F'\t' '
    # Per target and name: two file-local functions in two files, or a file-local and a public one
    # of one namespace in two files.
    function flush(    i, j, clash, where) {
        clash = 0
        for (i = 1; i <= n; i++)
            for (j = 1; j <= n; j++)
                if (file[i] != file[j] && local[i] && (local[j] || space[i] == space[j])) clash = 1
        if (!clash) return
        where = ""
        for (i = 1; i <= n; i++)
            if (i == 1 || file[i] != file[i - 1] || local[i] != local[i - 1])
                where = where " " at[i] (local[i] ? " (file-local)" : "")
        printf "%s: functions named %s in more than one file, one file-local:%s\n", g, name, where
        bad = 1
    }
    $1 != g || $2 != name { flush(); g = $1; name = $2; n = 0 }
    {
        at[++n] = $3; file[n] = $3; sub(/:[0-9]+$/, "", file[n])
        local[n] = $4 == "local"; space[n] = $5
    }
    END { flush(); exit bad }
' >&2
