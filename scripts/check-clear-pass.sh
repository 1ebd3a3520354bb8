#!/usr/bin/env bash
# Names every file that could make the pass the link asks for before it erases the instrument's
# logger (LoggerClearPass, link/uclTnif.h) outside the clear's gate and test support. Its constructor
# is private to two friends, "class ClearGate" and "struct LoggerClearPassForTests", found by name: a
# second class of either name, in a file that does not see the real one, makes passes as freely.
# So, in the code of every source file of the tree (comments and strings left out):
#  - LoggerClearPassForTests is declared (class, struct or union, an alias, a typedef, a macro of its
#    name) only in testsupport/LoggerClearPassForTests.h, and named at all only there, in test support
#    (testsupport/, *_test.h) and tests (*_test.cpp);
#  - ClearGate is declared only in download/ClearGate.h and download/ClearGate.cpp: a class, struct
#    or union of its name (a forward declaration, or a definition of a member class, too), an alias, a
#    typedef, a using-declaration bringing one of another namespace, a macro of its name or spelling it;
#  - link/uclTnif.h names each only in its friend declaration.
# The link's controls for tests (LinkAccessForTests, a friend of uclTnif that hands out its ports and
# puts a record in) are held the same way: declared only in testsupport/LinkAccessForTests.h, named
# only there, in test support, tests and fuzz/, and in link/uclTnif.h only by its friend declaration.
# Left: a name made by pasting tokens in a macro (Link##AccessForTests), and a friend reached without
# its name, through a type deduced from an expression (auto, decltype). Run by ./test before the build.
# Exit status 1 when such a file exists, each named with its line.
#
#   scripts/check-clear-pass.sh [SOURCE_DIR]        (default: this tree)
set -euo pipefail
export LC_ALL=C
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
# The code of a line, shared with the other checks that read the sources.
strip_cpp="$(cat "$(dirname "${BASH_SOURCE[0]}")/lib/strip-cpp.awk")"
cd "$root"

mapfile -t files < <(find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.inc' \) \
    -not -path './build*' -not -path './.git/*' | sed 's|^\./||' | sort)
[ "${#files[@]}" -gt 0 ] || { echo "check-clear-pass: no sources under $root" >&2; exit 1; }

awk "$strip_cpp"'
    BEGIN {
        pass = "LoggerClearPassForTests"; gate = "ClearGate"; access = "LinkAccessForTests"
        before = "(^|[^A-Za-z0-9_])"
        # Attributes and alignment a class head may carry before its name.
        attributes = "((\\[\\[[^]]*\\]\\]|alignas[ \t\n]*\\([^)]*\\))[ \t\n]*)*"
    }
    # The declarations of name: the class head, an alias, a typedef, a using-declaration of another
    # namespace'"'"'s, a macro of the name or spelling it (a regular expression ending in name).
    function declaring(name) {
        return before "(class|struct|union)[ \t\n]+" attributes name "|" \
               before "using[ \t\n]+(typename[ \t\n]+)?([ \t\n]*[A-Za-z0-9_]*[ \t\n]*::)*[ \t\n]*" name "|" \
               before "typedef[^;]*[^A-Za-z0-9_:]" name "[ \t\n]*;|" \
               "#[ \t]*define[ \t][^\n]*" name
    }
    function naming(name) { return before name }
    function line_at(text, pos,    n, k) {
        n = 1
        for (k = 1; k < pos; k++) if (substr(text, k, 1) == "\n") n++
        return n
    }
    # Each place in text where pattern (ending in name, or in name and a ";") stands, as whole words:
    # the lines, each after a space.
    function places(text, pattern, name,    rest, offset, hit, at, k, found, next_char) {
        rest = text; offset = 0; found = ""
        while (match(rest, pattern)) {
            hit = substr(rest, RSTART, RLENGTH)
            for (at = 0; (k = index(substr(hit, at + 1), name)) > 0; at += k) {}
            next_char = substr(rest, RSTART + at - 1 + length(name), 1)
            if (next_char !~ /[A-Za-z0-9_]/)
                found = found " " line_at(text, offset + RSTART + at - 1)
            offset += RSTART + RLENGTH - 1; rest = substr(rest, RSTART + RLENGTH)
            if (RLENGTH == 0) break
        }
        return found
    }
    # Blanks what pattern matches in text, its lines kept.
    function blank(text, pattern,    out, hit) {
        out = ""
        while (match(text, pattern)) {
            hit = substr(text, RSTART, RLENGTH); gsub(/[^\n]/, " ", hit)
            out = out substr(text, 1, RSTART - 1) hit; text = substr(text, RSTART + RLENGTH)
        }
        return out text
    }
    function say(file, lines, what,    n, l, k) {
        n = split(lines, l, " ")
        for (k = 1; k <= n; k++) { print file ":" l[k] ": " what; bad = 1 }
    }
    # A friend for tests: declared only in its own header, named only by tests and test support
    # (and by whoever else `testing` takes in).
    function held(file, text, name, testing) {
        if (file == "testsupport/" name ".h") return
        if (testing) say(file, places(text, declaring(name), name), "declares " name ", which only testsupport/" name ".h may declare")
        else say(file, places(text, naming(name), name), "names " name " outside the tests and test support")
    }
    function check(file, text,    testing) {
        if (file == "") return
        if (file == "link/uclTnif.h")
            text = blank(text, "friend[ \t\n]+(class|struct)[ \t\n]+(" pass "|" gate "|" access ")[ \t\n]*;")
        testing = file ~ /^testsupport\// || file ~ /_test\.(h|cpp)$/
        held(file, text, pass, testing)
        held(file, text, access, testing || file ~ /^fuzz\//)
        if (file != "download/" gate ".h" && file != "download/" gate ".cpp")
            say(file, places(text, declaring(gate), gate), "declares " gate ", which only download/" gate ".h and .cpp may declare")
    }
    FNR == 1 { check(file, text); file = FILENAME; text = ""; comment = 0; raw = "" }
    END { check(file, text); exit bad }
    # The line without comments and with its strings and characters emptied.
    { text = text strip_cpp($0) "\n" }
' "${files[@]}"
