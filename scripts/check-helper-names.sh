#!/usr/bin/env bash
# Names every two file-local functions of one name in files one target compiles. The unity build puts
# several files of a target into one unit, where a call can quietly bind to the other file's helper of
# the same name (an overload that fits better, or the same signature hidden behind another); the
# helpers of a folder's library, and those of its test program, therefore have distinct names.
# A file-local function is one defined in an anonymous namespace or declared static outside a class;
# GoogleTest's PrintTo, Qt's qHash and swap, which each file overloads for its own types, are let be.
# The files of a target are taken as the build takes them: the .cpp files of one folder, the tests
# (*_test.cpp) apart from the rest; main.cpp, *_main.cpp (one program each) and fuzz/ (no unity
# build) are left out. Run by ./test before the build. Exit status 1 when two such helpers share a name.
#
#   scripts/check-helper-names.sh [SOURCE_DIR]        (default: this tree)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

mapfile -t files < <(find . -name '*.cpp' -not -path './build*' -not -path './.git/*' -not -path './fuzz/*' \
    -not -name 'main.cpp' -not -name '*_main.cpp' | sed 's|^\./||' | sort)
[ "${#files[@]}" -gt 0 ] || { echo "check-helper-names: no sources under $root" >&2; exit 1; }

awk '
    # A function definition at namespace scope, from the statement before its "{": the name before
    # the first "(" when no "=" comes before it (a template parameter list aside); "" otherwise.
    function defined_name(stmt,    head, depth, i, c, p, name) {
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
        if (substr(head, 1, RSTART - 1) ~ /::[ \t\n]*$/) return ""    # a member defined outside its class
        if (name ~ /^[A-Z][A-Z0-9_]*$/) return ""                     # a macro (TEST_F, ...)
        # Names a library looks up by the argument type: each file overloads them for its own types.
        if (name == "PrintTo" || name == "qHash" || name == "swap") return ""
        # File-local: inside an anonymous namespace, or declared static.
        if (anon == 0 && head !~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/) return ""
        return name
    }
    # The scope a "{" opens, from the statement before it.
    function opened(stmt, at,    name) {
        if (stmt ~ /(^|[^A-Za-z0-9_])namespace[ \t\n]*$/) return "anon"
        if (stmt ~ /(^|[^A-Za-z0-9_])namespace[ \t\n]+[A-Za-z0-9_:]+[ \t\n]*$/) return "ns"
        if (stmt ~ /^[ \t\n]*extern[ \t\n]*""[ \t\n]*$/) return "ns"
        if (scope[depth] == "block" || scope[depth] == "class") return "block"
        name = defined_name(stmt)
        if (name != "") { print group "\t" name "\t" FILENAME ":" at; return "block" }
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
                kind = opened(stmt, start)
                scope[++depth] = kind
                if (kind == "anon") anon++
                stmt = ""
            } else if (c == "}") {
                if (depth > 0) { if (scope[depth] == "anon") anon--; depth-- }
                stmt = ""
            } else if (c == ";") {
                stmt = ""
            } else {
                if (stmt ~ /^[ \t\n]*$/ && c !~ /[ \t]/) start = FNR
                stmt = stmt c
            }
        }
        stmt = stmt "\n"
    }
' "${files[@]}" | sort -t$'\t' -k1,1 -k2,2 -k3,3V | awk -F'\t' '
    function flush() {
        if (files > 1) { printf "%s: %d file-local functions named %s:%s\n", g, files, name, where; bad = 1 }
    }
    $1 != g || $2 != name { flush(); g = $1; name = $2; files = 0; where = ""; last = "" }
    {
        file = $3; sub(/:[0-9]+$/, "", file)
        if (file != last) files++
        last = file; where = where " " $3
    }
    END { flush(); exit bad }
' >&2
