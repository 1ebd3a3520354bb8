# The code of a C++ line, for the checks that read the tree's sources with awk (each puts this file's
# text before its own program): the line without its comments, and with its strings, characters and
# raw strings emptied ("" and ''), so that a name in them is no name of the code.
# What a line leaves open for the next one is kept in two variables, which the caller sets back at
# each file's first line (comment = 0; raw = ""): comment, inside a /* comment; raw, the end of the
# raw string being read (")delimiter\"").
# The ordinary strings of the line are kept for the caller: strings of them, string_text[k] what
# stands between its quotes as written, string_before[k] the code of the line before it.
function strip_cpp(line,    out, n, i, c, p, opening) {
    out = ""; n = length(line); i = 1; strings = 0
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
            opening = i
            for (i++; i <= n && substr(line, i, 1) != "\""; i++) if (substr(line, i, 1) == "\\") i++
            string_before[++strings] = out; string_text[strings] = substr(line, opening + 1, i - opening - 1)
            out = out "\"\""; i++
            continue
        }
        # A quote after a digit separates digits (1'000, 0x1'F): it opens no character.
        if (c == "\x27" && substr(line, i - 1, 1) !~ /[0-9A-Fa-f]/) {
            for (i++; i <= n && substr(line, i, 1) != "\x27"; i++) if (substr(line, i, 1) == "\\") i++
            out = out "\x27\x27"; i++
            continue
        }
        out = out c; i++
    }
    return out
}
