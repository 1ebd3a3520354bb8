#!/usr/bin/env bash
# Names every two declarations of one name in files one target compiles that a unity batch could mix
# up without a word. The unity build puts several files of a target into one unit, where a call or a
# use binds to the first scope that has the name: a file-local helper, constant or variable of
# another file can take the place of the one meant - an overload of another file's helper that fits
# better, or a public function of the target, an enclosing namespace or a header hidden by a
# file-local one of its name in a file before it (public "double Reading(long)" called with 700
# gives 0.5 once "double Reading(int)" of another file stands in the same unit; a global
# "Half = 0.5" used inside namespace Zz reads 1000 beside "Zz::(anonymous)::Half = 1000"). Which
# files share a batch moves with every file added, so the whole target counts as one batch.
# Read at namespace scope: functions (defined or declared, an operator overload by its symbol,
# "operator*", a literal operator by its suffix, "operator""_k"), variables and constants, the
# enumerators of unscoped enumerations, types (classes, structs, unions, enumerations, aliases,
# templates), explicit and partial specialisations in a .cpp file (by the template's name, counted
# as file-local: the files after it take the specialisation in place of what the template makes,
# where file by file they would not see it) and the names a using-declaration or a using-directive
# brings (a directive brings every name the tree declares in its namespace). A name is file-local in
# a .cpp file when it stands in an anonymous namespace, is
# declared static (a function defined without "static" after a static declaration too), is a const or
# constexpr variable (not inline, not extern), a type alias, or brought by a using-declaration or
# -directive (those follow the rest of the unit as the file's own would); everything else is public,
# and every name a header declares is public to each file that may include it: a header of the file's
# folder or of one its folder stands on (the floors in README's "Layout"); test support
# ("_test.h" of those folders, testsupport/) and through it any header for a test program. Two names
# clash when both are file-local in two files of a target, or when one is file-local and the other
# public, in another file of its target or in such a header, of its namespace or of one around it
# (lookup from inside stops at the first scope with the name). A public name of a namespace in a .cpp
# file clashes with one of a namespace around it of another file of the target or a header where a
# file other than its own opens its namespace, or, for a file-local one, where that one's file does:
# inside the namespace, the files after it find it first, also those that do not include its header
# ("Zz::Width(int)" takes the place of a global "Width(double)" for Width(7) inside Zz). A function of
# a namespace in a .cpp file, outside anonymous namespaces, whose parameters name a type declared in
# that namespace clashes with a function of its name of another namespace in another file of the
# target or a header: a call with such an argument looks in the type's namespace too, from every file
# after it ("Zz::Scale(Len, int)" takes Scale(length, 7) inside Yy from "Yy::Scale(double, int)");
# let be when every file of the target or header it may include that declares the type declares the
# function beside it (each file holding the type sees the function alone too). A macro a .cpp file
# leaves defined (no #undef after it) with a name not spelt in capitals is named too: the files
# after it read any name of its spelling as the macro. So is a #pragma pack a .cpp file leaves in
# effect, a push without its pop or a packing set and not given back with "#pragma pack()": the
# files after it lay out their structs by it. Its operator form, _Pragma("pack(...)"), counts as
# the directive does, the two mixed in one file (not where a macro's expansion brings it). A constant defined in a .cpp file that a header
# declares extern is public. Two names that are one entity are let be: what two using-declarations
# or -directives bring of one name, and aliases of one type spelt alike. GoogleTest's PrintTo, Qt's
# qHash and swap, which each file overloads for its own types, are let be. Left: macros
# spelt in capitals (such names are read as macros and nothing else), two names only headers declare
# (which file of a batch includes which header is not read), operators a class declares (its members
# and friends), specialisations of templates the tree does not declare (std::hash of a file's own
# type), a function a call finds by an argument whose type its parameters do not spell as one of its
# namespace (a template parameter, an alias, a class derived from one), and the call whose other
# function only a library declares (calls are not read: one inside a member function of a class with
# a member of its name, or beside a local of its name, binds to that without looking in namespaces).
# The files of a target are taken as the build takes them: the .cpp files of one folder, the tests
# (*_test.cpp) apart from the rest; main.cpp, *_main.cpp (one program each) and fuzz/ (no unity
# build) are left out. Run by ./test before the build. Exit status 1 when such a pair exists.
#
#   scripts/check-helper-names.sh [SOURCE_DIR]        (default: this tree)
set -euo pipefail
# Names sort and match byte by byte, whatever the locale.
export LC_ALL=C
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
# The code of a line, shared with the other checks that read the sources.
strip_cpp="$(cat "$(dirname "${BASH_SOURCE[0]}")/lib/strip-cpp.awk")"
cd "$root"

mapfile -t files < <(find . -name '*.cpp' -not -path './build*' -not -path './.git/*' -not -path './fuzz/*' \
    -not -name 'main.cpp' -not -name '*_main.cpp' | sed 's|^\./||' | sort)
[ "${#files[@]}" -gt 0 ] || { echo "check-helper-names: no sources under $root" >&2; exit 1; }
mapfile -t headers < <(find . -name '*.h' -not -path './build*' -not -path './.git/*' -not -path './fuzz/*' |
    sed 's|^\./||' | sort)
# The floors (README's "Layout"): "folder below below ..." a line each; a header counts for the files of
# its own folder and of every folder standing on it.
floors="$(sed -n '/<!-- floors: begin -->/,/<!-- floors: end -->/p' README.md 2>/dev/null | grep -E '^ +[a-z]' | tr '\n' ';' || true)"
# The named namespaces of the tree: "Name::Fn(...) {" defines a public function, "Class::Fn" a member.
namespaces="$(find . \( -name '*.cpp' -o -name '*.h' \) -not -path './build*' -not -path './.git/*' -print0 |
    xargs -0 grep -ohE '(^|[^A-Za-z0-9_])namespace[[:space:]]+[A-Za-z_][A-Za-z0-9_]*' 2>/dev/null |
    sed -E 's/.*namespace[[:space:]]+//' | sort -u | tr '\n' ' ')"

awk -v namespaces="$namespaces" "$strip_cpp"'
    BEGIN { n = split(namespaces, ns, " "); for (i = 1; i <= n; i++) isns[ns[i]] = 1 }
    # The statement without a leading template parameter list.
    function untemplated(stmt,    depth, i, c) {
        sub(/^[ \t\n]+/, "", stmt)
        if (stmt !~ /^template[ \t\n]*</) return stmt
        depth = 0
        for (i = index(stmt, "<"); i <= length(stmt); i++) {
            c = substr(stmt, i, 1)
            if (c == "<") depth++
            else if (c == ">" && --depth == 0) break
        }
        stmt = substr(stmt, i + 1); sub(/^[ \t\n]+/, "", stmt)
        return stmt
    }
    # Whether the qualifier before "::" of a definition is a named namespace (sets qualified to it);
    # a class there makes it a member.
    function namespace_qualified(qualifier) {
        sub(/[ \t\n]*::[ \t\n]*$/, "", qualifier)
        if (!match(qualifier, /[A-Za-z_][A-Za-z0-9_:]*$/)) return 0
        qualified = substr(qualifier, RSTART); sub(/^.*::/, "", qualifier)
        return match(qualifier, /[A-Za-z_][A-Za-z0-9_]*$/) && (substr(qualifier, RSTART) in isns)
    }
    # Names a library looks up by the argument type (each file overloads them), macros and keywords.
    function ignored(name) {
        return name == "PrintTo" || name == "qHash" || name == "swap" || name ~ /^[A-Z][A-Z0-9_]*$/ ||
               name ~ /^(operator|return|const|constexpr|inline|static|extern|auto|void|int|char|bool|double|float|long|short|unsigned|signed|volatile|mutable|thread_local|noexcept|override|final|default|delete)$/
    }
    # A function at namespace scope, from the statement before its "{" (or its ";"): the name before
    # the first "(" when no "=" comes before it; "" otherwise. Sets local to whether it is file-local
    # by its own words.
    function defined_name(stmt,    head, p, name, qualifier) {
        stmt = untemplated(stmt)
        p = index(stmt, "(")
        if (p == 0) return ""
        head = substr(stmt, 1, p - 1); params = substr(stmt, p)
        # An operator overload is named by its symbol, "operator*": it takes part in overload
        # resolution as a function of that name does. A literal operator is named by its suffix,
        # "operator""_k": a literal 7_k looks it up as a call looks up a function.
        if (match(head, /(^|[^A-Za-z0-9_])operator[ \t\n]*([^A-Za-z0-9_ \t\n"\x27(]+|""[ \t\n]*[A-Za-z_][A-Za-z0-9_]*)[ \t\n]*$/) &&
            head !~ /[=\[]/ &&
            head !~ /(^|[^A-Za-z0-9_])(class|struct|union|enum|namespace|using|typedef|friend|static_assert)([^A-Za-z0-9_]|$)/) {
            name = substr(head, RSTART); sub(/^[^o]*/, "", name); gsub(/[ \t\n]/, "", name)
            qualifier = substr(head, 1, RSTART); sub(/[^A-Za-z0-9_:]$/, "", qualifier); qualified = ""
            if (qualifier ~ /::[ \t\n]*$/ && !namespace_qualified(qualifier)) return ""
            local = !header && (anon > 0 || head ~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/)
            return name
        }
        if (head ~ /[=\[]/ || head ~ /(^|[^A-Za-z0-9_])(class|struct|union|enum|namespace|operator|using|typedef|friend|static_assert)([^A-Za-z0-9_]|$)/)
            return ""
        if (!match(head, /[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return ""
        name = substr(head, RSTART, RLENGTH); sub(/[ \t\n]+$/, "", name)
        # A type before the name: a call of a macro, "Q_OBJECT(...)", has none.
        if (substr(head, 1, RSTART - 1) !~ /[A-Za-z0-9_>*&:]/) return ""
        qualifier = substr(head, 1, RSTART - 1); qualified = ""
        if (qualifier ~ /::[ \t\n]*$/ && !namespace_qualified(qualifier)) return ""
        if (ignored(name)) return ""
        local = !header && (anon > 0 || head ~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/)
        return name
    }
    # A variable or constant at namespace scope, from the statement before its "=", "{" or ";": the
    # last name before them; "" for anything else. Sets local as defined_name does; in a .cpp file a
    # const or constexpr variable is file-local too (not inline or extern ones).
    function variable_name(stmt,    head, name, qualifier) {
        stmt = untemplated(stmt)
        if (stmt ~ /^(using|typedef|friend|static_assert|return|namespace|class|struct|union|enum|extern[ \t\n]*"")([^A-Za-z0-9_]|$)/)
            return ""
        head = stmt; sub(/[=\[{].*$/, "", head)
        if (head ~ /[()]/) return ""
        if (!match(head, /[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/)) return ""
        name = substr(head, RSTART, RLENGTH); sub(/[ \t\n]+$/, "", name)
        if (substr(head, 1, RSTART - 1) !~ /[A-Za-z0-9_>*&:]/) return ""
        qualifier = substr(head, 1, RSTART - 1); qualified = ""
        if (qualifier ~ /::[ \t\n]*$/ && !namespace_qualified(qualifier)) return ""
        if (ignored(name)) return ""
            local = !header && (anon > 0 || head ~ /(^|[^A-Za-z0-9_])static([^A-Za-z0-9_]|$)/)
        # A constant without "inline" or "extern" (not a pointer to one): file-local unless a header
        # declared it extern ("const" marks it for the comparison below).
        if (!header && !local && head ~ /(^|[^A-Za-z0-9_])(const|constexpr)([^A-Za-z0-9_]|$)/ &&
            head !~ /(^|[^A-Za-z0-9_])(inline|extern)([^A-Za-z0-9_]|$)/ && head !~ /\*[ \t\n]*$/)
            local = "const"
        return name
    }
    # One name: its target, name, place, whether file-local, the named namespace it is in (an
    # anonymous one adds nothing: its names are looked up as those of the namespace around it), what
    # it stands for and "fn" for a function (is_function). A function of a .cpp file outside anonymous
    # namespaces is kept with its parameters for the end: a call with an argument of a type of its
    # namespace finds it there from any later file of the unit.
    function emit(name, at, local,    path, d) {
        path = ""
        for (d = 1; d <= depth; d++) if ((scope[d] == "ns" || scope[d] == "enum") && nsname[d] != "") path = path "::" nsname[d]
        if (qualified != "") path = path "::" qualified
        print group "\t" name "\t" FILENAME "\t" at "\t" (local == "const" || local == "special" ? local : local ? "local" : "public") "\t" path "\t" target "\t" (is_function ? "fn" : "")
        if (is_function && anon == 0) declares[FILENAME, path, name] = 1
        if (is_function && !header && anon == 0) found_by_argument[++found_by_arguments] = group SUBSEP name SUBSEP FILENAME SUBSEP at SUBSEP path SUBSEP params
        target = ""; is_function = 0
    }
    # The types declared in namespace path (not in an anonymous one) that a parameter list ("(...)"
    # and what follows it) names, each after SUBSEP; default arguments and parameter names are left
    # out.
    function own_types_taken(tail, path,    i, c, deep, skipping, part, parm, n, k, p, before, word, taken) {
        deep = 0; skipping = 0; part = ""; n = 0
        for (i = 1; i <= length(tail); i++) {
            c = substr(tail, i, 1)
            if (c == "(" || c == "[" || c == "{" || (c == "<" && !skipping)) deep++
            else if (c == ")" || c == "]" || c == "}" || (c == ">" && !skipping)) deep--
            if (deep == 0) break
            if (i == 1) continue
            if (deep == 1 && c == ",") { parm[++n] = part; part = ""; skipping = 0; continue }
            if (deep == 1 && c == "=") skipping = 1
            if (!skipping) part = part c
        }
        parm[++n] = part
        for (k = 1; k <= n; k++) {
            p = parm[k]; gsub(/[ \t\n]+/, " ", p); sub(/( ?\[[^]]*\])+ ?$/, "", p); sub(/^ /, "", p); sub(/ $/, "", p)
            # The name of the parameter, after its type.
            if (match(p, /[A-Za-z_][A-Za-z0-9_]*$/) && RSTART > 1) {
                before = substr(p, 1, RSTART - 1); sub(/ $/, "", before)
                if (before ~ /[*&>]$/) p = before
                else if (before ~ /[A-Za-z0-9_]$/ && before !~ /(^|[^A-Za-z0-9_:])(const|volatile|struct|class|union|enum|typename|unsigned|signed)$/) p = before
            }
            while (match(p, /(::)?[A-Za-z_][A-Za-z0-9_]*( ?:: ?[A-Za-z_][A-Za-z0-9_]*)*/)) {
                word = substr(p, RSTART, RLENGTH); p = substr(p, RSTART + RLENGTH); gsub(/ /, "", word)
                if ((word = own_type_named(word, path)) != "") taken = taken SUBSEP word
            }
        }
        return taken
    }
    # The type declared in namespace path that a (qualified) name written there names: Len for "Len",
    # "Zz::Len" or "::Zz::Len" in Zz, Outer for "Outer::Inner"; "" for none.
    function own_type_named(word, path,    absolute, c, k, m, q) {
        absolute = sub(/^::/, "", word)
        k = split(word, c, "::")
        if ((!absolute || path == "") && (path, c[1]) in own_type) return c[1]
        q = ""
        for (m = 1; m < k; m++) {
            q = q "::" c[m]
            if (!((path, c[m + 1]) in own_type)) continue
            if (path == q || (!absolute && length(path) > length(q) && substr(path, length(path) - length(q) + 1) == q)) return c[m + 1]
        }
        return ""
    }
    # The files that declare one of the types (each after SUBSEP) of namespace path without a
    # function of that name of path beside it, each after a space: a file holding such an argument
    # through one of them may not see the function, and takes it only in a unit.
    function declared_apart(types, path, name,    t, n, k, homes, h, m, apart, listed) {
        n = split(types, t, SUBSEP)
        for (k = 2; k <= n; k++) {
            m = split(type_home[path, t[k]], homes, SUBSEP)
            for (h = 2; h <= m; h++)
                if (!((homes[h], path, name) in declares) && !(homes[h] in listed)) { listed[homes[h]] = 1; apart = apart " " homes[h] }
        }
        return apart
    }
    # The namespace path of the scope at hand, as emit writes it.
    function scope_path(    path, d) {
        path = ""
        for (d = 1; d <= depth; d++) if (scope[d] == "ns" && nsname[d] != "") path = path "::" nsname[d]
        return path
    }
    # A type named at namespace scope: the name after class, struct, union or enum (class) in the
    # statement before its "{" or ";" (a definition or a declaration); "" for none or a member.
    function type_name(stmt,    bare) {
        bare = untemplated(stmt); sub(/^typedef[ \t\n]+/, "", bare)
        if (!match(bare, /^(class|struct|union|enum)([ \t\n]+(class|struct))?[ \t\n]+[A-Za-z_][A-Za-z0-9_:]*/)) return ""
        bare = substr(bare, RSTART, RLENGTH); sub(/^.*[ \t\n]/, "", bare)
        if (bare ~ /::/ || ignored(bare)) return ""
        qualified = ""
        return bare
    }
    # Names a statement ending in ";" gives the scope without being a function or a variable: a type
    # alias (using or typedef; file-local in a .cpp file, as a constant is), a declared type, a
    # using-declaration (the name it brings, file-local in a .cpp file, with the entity it names) and a
    # using-directive (written as a line of its own, "<group> <TAB><TAB> file line path namespace", for
    # the pass that knows the names of every namespace). True when the statement was one of them.
    function declared_alias(stmt, at,    bare, name) {
        bare = untemplated(stmt); sub(/[ \t\n]+$/, "", bare)
        if (match(bare, /^using[ \t\n]+namespace[ \t\n]+[A-Za-z_:][A-Za-z0-9_:]*$/)) {
            name = bare; sub(/^using[ \t\n]+namespace[ \t\n]+/, "", name)
            if (!header) print group "\t\t" FILENAME "\t" at "\t" "directive" "\t" scope_path() "\t" name
            return 1
        }
        if (match(bare, /^using[ \t\n]+(typename[ \t\n]+)?[A-Za-z_:][A-Za-z0-9_:]*::[A-Za-z_][A-Za-z0-9_]*$/)) {
            name = bare; sub(/^.*::/, "", name)
            target = bare; sub(/^using[ \t\n]+(typename[ \t\n]+)?/, "", target); sub(/^::/, "", target)
            target = "::" target
            qualified = ""
            if (!ignored(name)) emit(name, at, !header); else target = ""
            return 1
        }
        if (match(bare, /^using[ \t\n]+[A-Za-z_][A-Za-z0-9_]*[ \t\n]*=/)) {
            name = bare; sub(/^using[ \t\n]+/, "", name); sub(/[ \t\n]*=.*$/, "", name)
            # Two aliases of one type spelt alike are one entity: a unit may hold both.
            target = bare; sub(/^[^=]*=[ \t\n]*/, "", target); gsub(/[ \t\n]+/, " ", target); target = "=" target
            qualified = ""
            if (!ignored(name)) emit(name, at, !header); else target = ""
            return 1
        }
        if (bare ~ /^typedef([^A-Za-z0-9_]|$)/) {
            name = bare; sub(/[ \t\n]*(\[[^]]*\][ \t\n]*)*$/, "", name)
            if (name ~ /\)[ \t\n]*\(/) { sub(/\)[ \t\n]*\(.*$/, "", name) }
            if (!match(name, /[A-Za-z_][A-Za-z0-9_]*$/)) return 1
            name = substr(name, RSTART); qualified = ""
            if (!ignored(name)) emit(name, at, !header)
            return 1
        }
        if (bare !~ /[=(]/ && (name = type_name(bare)) != "" && bare ~ /^(class|struct|union|enum)([^A-Za-z0-9_]|$)/ &&
            bare !~ /^(class|struct|union|enum)([ \t\n]+(class|struct))?[ \t\n]+[A-Za-z_][A-Za-z0-9_]*[ \t\n]+[A-Za-z_]/) {
            if (anon == 0) { own_type[scope_path(), name] = 1; type_home[scope_path(), name] = type_home[scope_path(), name] SUBSEP FILENAME }
            emit(name, at, !header && anon > 0)
            return 1
        }
        return 0
    }
    # An explicit specialisation in a .cpp file ("template <> int Scale<int>(int)", "template <> struct
    # Gain<int>"), or a partial one of a class template: the name of the template it specialises (sets
    # qualified to a namespace before it, and class_special to whether it specialises a class); ""
    # for anything else. Files of the batch after it take it in place of what the template makes for
    # them (a specialisation must be declared before its first use in every unit: beside its template).
    function specialised_name(stmt,    bare, head, p, i, c, deep) {
        if (header || stmt !~ /^[ \t\n]*template[ \t\n]*</) return ""
        bare = untemplated(stmt); qualified = ""
        class_special = match(bare, /^(class|struct|union)[ \t\n]+[A-Za-z_][A-Za-z0-9_:]*[ \t\n]*</)
        if (class_special) {
            head = substr(bare, 1, RSTART + RLENGTH - 2); sub(/^(class|struct|union)[ \t\n]+/, "", head)
        } else {
            if (stmt !~ /^[ \t\n]*template[ \t\n]*<[ \t\n]*>/ || (p = index(bare, "(")) == 0) return ""
            head = substr(bare, 1, p - 1); sub(/[ \t\n]+$/, "", head)
            # Without its template arguments, if given.
            if (head ~ />$/) {
                deep = 0
                for (i = length(head); i > 0; i--) {
                    c = substr(head, i, 1)
                    if (c == ">") deep++
                    else if (c == "<" && --deep == 0) break
                }
                head = substr(head, 1, i - 1)
            }
            # A member of a specialised class template ("Gain<int>::Step") is left.
            if (head ~ />[ \t\n]*::[ \t\n]*[A-Za-z_][A-Za-z0-9_]*[ \t\n]*$/) return ""
        }
        sub(/[ \t\n]+$/, "", head)
        if (!match(head, /[A-Za-z_][A-Za-z0-9_:]*$/)) return ""
        head = substr(head, RSTART)
        if (head ~ /::/) { qualified = head; sub(/::[^:]*$/, "", qualified); sub(/^::/, "", qualified); sub(/^.*::/, "", head) }
        return ignored(head) ? "" : head
    }
    function at_namespace_scope() { return scope[depth] == "ns" || scope[depth] == "anon" }
    # The scope a "{" opens, from the statement before it.
    function opened(stmt, at,    name, bare) {
        if (stmt ~ /(^|[^A-Za-z0-9_])namespace[ \t\n]*$/) return "anon"
        if (match(stmt, /(^|[^A-Za-z0-9_])namespace[ \t\n]+[A-Za-z0-9_:]+[ \t\n]*$/)) {
            opened_name = substr(stmt, RSTART); sub(/^[^A-Za-z0-9_]*namespace[ \t\n]+/, "", opened_name)
            sub(/[ \t\n]+$/, "", opened_name)
            return "ns"
        }
        if (stmt ~ /^[ \t\n]*extern[ \t\n]*""[ \t\n]*$/) return "ns"
        if (!at_namespace_scope()) return "block"
        if ((name = specialised_name(stmt)) != "") { emit(name, at, "special"); return class_special ? "class" : "block" }
        name = defined_name(stmt)
        if (name != "") { is_function = 1; emit(name, at, local); return "block" }
        bare = untemplated(stmt)
        # A type defined here (file-local in an anonymous namespace of a .cpp file); a typedef of it
        # names it at its ";". The types of each named namespace are kept for the end.
        if (bare !~ /[=(]/ && (name = type_name(bare)) != "") {
            if (anon == 0) { own_type[scope_path(), name] = 1; type_home[scope_path(), name] = type_home[scope_path(), name] SUBSEP FILENAME }
            emit(name, at, !header && anon > 0)
        }
        # An unscoped enumeration: its enumerators are names of the scope around it.
        if (bare ~ /^(typedef[ \t\n]+)?enum([^A-Za-z0-9_]|$)/ && bare !~ /^(typedef[ \t\n]+)?enum[ \t\n]+(class|struct)([^A-Za-z0-9_]|$)/) return "enum"
        if (bare ~ /(^|[^A-Za-z0-9_])(class|struct|union|enum)([^A-Za-z0-9_]|$)/ && bare !~ /[=(]/) return "class"
        name = variable_name(stmt)
        if (name != "") emit(name, at, local)
        return "block"
    }
    # The macros a .cpp file leaves defined, not spelt in capitals ("<group> <TAB>name file line macro"):
    # the files after it in a batch read each of their names as the macro ("#define Half 1000" turns
    # the constant Half of a header into 1000 in a later file).
    function left_macros(    name) {
        for (name in macro) if (name ~ /[a-z]/) print macro_group "\t" name "\t" macro_file "\t" macro[name] "\tmacro\t\t"
        split("", macro)
    }
    # A #pragma pack of a .cpp file, from what follows its "(": "push" keeps the packing at hand for
    # its "pop", a number sets the packing (after the push or pop beside it), "()" gives the default
    # back. packed is the line that set the packing at hand (0 for the default).
    function pack(args,    n, a, k, number) {
        sub(/\).*$/, "", args); gsub(/[ \t]/, "", args)
        n = split(args, a, ",")
        for (k = 1; k <= n; k++) if (a[k] ~ /^[0-9]+$/) number = 1
        if (a[1] == "push") { saved[++pushes] = packed; pushed[pushes] = FNR }
        else if (a[1] == "pop") { if (pushes > 0) packed = saved[pushes--] }
        else if (args == "") packed = 0
        if (number) packed = FNR
    }
    # A _Pragma operator, from its string: a "pack(...)" is read as its #pragma is.
    function operator_pragma(text) {
        gsub(/\\"/, "\"", text); gsub(/\\\\/, "\\", text)
        if (match(text, /^[ \t]*pack[ \t]*\(/)) pack(substr(text, RSTART + RLENGTH))
    }
    # The packing a .cpp file leaves for the files after it in a batch, which lays out their structs
    # by it: each push without its pop ("<group> <TAB><TAB> file line push"), or else the line that
    # set a packing of its own ("packed").
    function left_packing(    k) {
        for (k = 1; k <= pushes; k++) print macro_group "\t\t" macro_file "\t" pushed[k] "\tpush\t\t"
        if (pushes == 0 && packed) print macro_group "\t\t" macro_file "\t" packed "\tpacked\t\t"
        pushes = 0; packed = 0
    }
    FNR == 1 {
        left_macros(); left_packing()
        header = FILENAME ~ /\.h$/
        group = FILENAME; sub(/\/[^\/]*$/, "", group)
        if (group == FILENAME) group = "."
        # A header: "*", its folder, and whether it is test support ("_test.h": for test programs only).
        group = header ? "*" group (FILENAME ~ /_test\.h$/ ? " (tests)" : "") : group (FILENAME ~ /_test\.cpp$/ ? " (tests)" : "")
        depth = 0; scope[0] = "ns"; anon = 0; stmt = ""; comment = 0; raw = ""; directive = 0; start = 0
        macro_group = group; macro_file = FILENAME; before_string = ""
    }
    # The functions a call finds by its argument: those of a .cpp file (outside anonymous namespaces)
    # taking a type of their own namespace declared somewhere without them ("<group> <TAB>name file
    # line adl path files": the files that declare the type without the function).
    END {
        left_macros(); left_packing()
        for (k = 1; k <= found_by_arguments; k++) {
            split(found_by_argument[k], f, SUBSEP)
            if ((apart = declared_apart(own_types_taken(f[6], f[5]), f[5], f[2])) != "")
                print f[1] "\t" f[2] "\t" f[3] "\t" f[4] "\tadl\t" f[5] "\t" substr(apart, 2) "\t"
        }
    }
    {
        line = $0
        # A preprocessor line (and its continuations) says nothing here.
        if (!directive && !header && match(line, /^[ \t]*#[ \t]*(define|undef)[ \t]+[A-Za-z_][A-Za-z0-9_]*/)) {
            name = substr(line, RSTART, RLENGTH); sub(/^.*[ \t]/, "", name)
            if (line ~ /^[ \t]*#[ \t]*define/) macro[name] = FNR; else delete macro[name]
        }
        if (!directive && !header && !comment && match(line, /^[ \t]*#[ \t]*pragma[ \t]+pack[ \t]*\(/))
            pack(substr(line, RSTART + RLENGTH))
        if (directive || line ~ /^[ \t]*#/) { directive = line ~ /\\$/; next }
        out = strip_cpp(line)
        # The operator form of a pragma, _Pragma("pack(...)"), its parts on one line or more.
        if (!header)
            for (s = 1; s <= strings; s++)
                if ((before_string string_before[s]) ~ /(^|[^A-Za-z0-9_])_Pragma[ \t\n]*\([ \t\n]*L?$/)
                    operator_pragma(string_text[s])
        before_string = before_string out "\n"
        if (length(before_string) > 40) before_string = substr(before_string, length(before_string) - 39)
        for (i = 1; i <= length(out); i++) {
            c = substr(out, i, 1)
            if (c == "{") {
                if (stmt ~ /^[ \t\n]*$/) start = FNR
                opened_name = ""
                kind = opened(stmt, start)
                scope[++depth] = kind; nsname[depth] = opened_name
                # Which named namespaces a .cpp file opens ("<group> <TAB><TAB> file line opens path").
                if (kind == "ns" && opened_name != "" && !header) print group "\t\t" FILENAME "\t" start "\topens\t" scope_path() "\t"
                if (kind == "anon") anon++
                stmt = ""
            } else if (c == "}" || (c == "," && scope[depth] == "enum")) {
                # An enumerator, before its "," or the enumeration'"'"'s "}".
                if (scope[depth] == "enum" && match(stmt, /[A-Za-z_][A-Za-z0-9_]*/)) {
                    name = substr(stmt, RSTART, RLENGTH); qualified = ""
                    depth--; emit(name, start, !header && anon > 0); depth++
                }
                if (c == "}" && depth > 0) { if (scope[depth] == "anon") anon--; depth-- }
                stmt = ""
            } else if (c == ";") {
                if (at_namespace_scope() && (name = specialised_name(stmt)) != "")
                    emit(name, start, "special")
                else if (at_namespace_scope() && !declared_alias(stmt, start)) {
                    # A function declared (a static declaration makes its later definition file-local,
                    # "static" or not), or a variable.
                    name = defined_name(stmt)
                    if (name != "") is_function = 1; else name = variable_name(stmt)
                    if (name != "") emit(name, start, local)
                }
                stmt = ""
            } else {
                if (stmt ~ /^[ \t\n]*$/ && c !~ /[ \t]/) start = FNR
                stmt = stmt c
                # An operator pragma is no part of the declaration after it.
                if (c == ")" && match(stmt, /(^|[^A-Za-z0-9_])_Pragma[ \t\n]*\([ \t\n]*L?""[ \t\n]*\)$/))
                    stmt = substr(stmt, 1, RSTART - (substr(stmt, RSTART, 1) == "_"))
            }
        }
        stmt = stmt "\n"
    }
' "${files[@]}" "${headers[@]}" | awk -F'\t' -v OFS='\t' '
    # A using-directive gives its file every name of the namespace it names, as if declared there where
    # the directive stands: file-local names of that file, each with the entity it stands for. The
    # namespace is looked for from the namespace of the directive outwards, as the compiler does.
    $5 == "directive" { directive[++directives] = $0; next }
    $5 == "macro" || $5 == "opens" || $5 == "adl" || $5 == "push" || $5 == "packed" { print; next }
    {
        print
        if ($5 == "public") { declared[$6] = declared[$6] SUBSEP $2; owner[$6, $2] = owner[$6, $2] }
        else { declared[$6] = declared[$6] SUBSEP $2; owner[$6, $2] = owner[$6, $2] SUBSEP $3 }
        if ($5 == "public") everywhere[$6, $2] = 1
    }
    function parent(path) { sub(/::[^:]*$/, "", path); return path }
    END {
        for (k = 1; k <= directives; k++) {
            split(directive[k], f, "\t")
            named = f[7]; space = f[6]
            if (named ~ /^::/) found = named
            else for (q = space; ; q = parent(q)) { found = q "::" named; if (found in declared || q == "") break }
            if (!(found in declared)) continue
            n = split(declared[found], names, SUBSEP)
            split("", given)
            for (i = 2; i <= n; i++) {
                name = names[i]
                if (name in given) continue
                # A file-local name of that namespace is seen only from its own file.
                if (!((found, name) in everywhere) && index(owner[found, name] SUBSEP, SUBSEP f[3] SUBSEP) == 0) continue
                given[name] = 1
                print f[1], name, f[3], f[4], "local", space, found "::" name
            }
        }
    }
' | sort -t$'\t' -k2,2 -k3,3 -k4,4n | awk -F'\t' -v floors="$floors" '
    BEGIN {
        n = split(floors, line, ";")
        for (i = 1; i <= n; i++) {
            m = split(line[i], word, " ")
            if (m == 0) continue
            floored[word[1]] = 1
            for (k = 2; k <= m; k++) below[word[1], word[k]] = 1
        }
        # Every folder a folder stands on, directly or through another.
        for (changed = 1; changed;) {
            changed = 0
            for (pair in below) {
                split(pair, ab, SUBSEP)
                for (c in floored) if ((ab[2], c) in below && !((ab[1], c) in below)) { below[ab[1], c] = 1; changed = 1 }
            }
        }
        n = 0
    }
    # Whether names of namespace q are looked up from inside namespace p: q is p or around it.
    function encloses(q, p) { return q == "" || q == p || substr(p, 1, length(q) + 2) == q "::" }
    # Whether two of the name are one entity: a using-declaration or -directive brings the name it
    # names, and two of them may bring the same one.
    function same_entity(i, j) {
        return (target[i] != "" && (target[i] == target[j] || target[i] == space[j] "::" name)) ||
               (target[j] != "" && target[j] == space[i] "::" name)
    }
    # Whether the header group h may be included by the files of target group g: a header of its own
    # folder or of one below it; test support ("_test.h", testsupport/) only in test programs, which
    # through test support may take in any header; a folder outside the floors may take in anything.
    function sees(g, h,    tests, hf, gf, support) {
        h = substr(h, 2); tests = g ~ / \(tests\)$/
        if (h ~ / \(tests\)$/) { if (!tests) return 0; sub(/ \(tests\)$/, "", h); support = 1 } else support = 0
        sub(/ \(tests\)$/, "", g); gf = g; sub(/\/.*$/, "", gf); hf = h; sub(/\/.*$/, "", hf)
        if (!(gf in floored) || gf == hf || (gf, hf) in below || (tests && hf == "testsupport")) return 1
        # A folder'"'"'s own test support ("_test.h") stands on its floor.
        return tests && !support
    }
    # Per name: each target with a file-local one that another of its files or a header may stand for.
    function flush(    i, j, k, g, where, said, other) {
        # A constant a header declares extern is its definition, not a file-local one.
        for (i = 1; i <= n; i++)
            if (local[i] == "const") {
                local[i] = 1
                for (j = 1; j <= n; j++) if (grp[j] ~ /^\*/ && space[j] == space[i] && sees(grp[i], grp[j])) local[i] = 0
            }
        for (i = 1; i <= n; i++) { clash[i] = 0; nested[i] = 0; by_argument[i] = 0; argued[i] = 0 }
        for (i = 1; i <= n; i++) {
            if (grp[i] ~ /^\*/ || adl[i]) continue
            for (j = 1; j <= n; j++) {
                if (file[i] == file[j] || adl[j] || same_entity(i, j)) continue
                other = grp[j] ~ /^\*/
                if (other ? !sees(grp[i], grp[j]) : grp[j] != grp[i]) continue
                if (local[i] && ((local[j] && !other) || encloses(space[j], space[i]))) { clash[i] = 1; clash[j] = 1; seen[grp[i], j] = 1 }
                # A public name of a namespace, in a .cpp file, hides one of a namespace around it from
                # the files after it that use the name inside its namespace, also where they do not
                # include its header: from the file of a file-local one, from any other file for a
                # public one, where that file opens the namespace.
                else if (!local[i] && space[i] != space[j] && encloses(space[j], space[i]) &&
                         opened_elsewhere(grp[i], space[i], file[i], local[j] && !other ? file[j] : "")) {
                    nested[i] = 1; nested[j] = 1; seen[grp[i], j] = 1
                }
            }
        }
        for (i = 1; i <= n; i++) {
            g = grp[i]
            if (!clash[i] || !local[i] || grp[i] ~ /^\*/ || (g in said)) continue
            said[g] = 1
            printf "%s: names %s in more than one file, one file-local:%s\n", g, name, places(g, clash)
            bad = 1
        }
        for (i = 1; i <= n; i++) {
            g = grp[i]
            if (!nested[i] || local[i] || grp[i] ~ /^\*/ || (g in said)) continue
            said[g] = 1
            printf "%s: names %s in a namespace and one around it, in two files:%s\n", g, name, places(g, nested)
            bad = 1
        }
        # A function of a namespace taking a type of it (its "adl" line) is found by a call with such an
        # argument from every later file of the unit, beside the function of another namespace that
        # the call means (of its file, of the target or of a header it may include): Zz::Scale(Len, int)
        # takes Scale(length, 7) inside Yy from Yy::Scale(double, int).
        for (i = 1; i <= n; i++) {
            if (!adl[i] || !held_apart(grp[i], target[i])) continue
            for (j = 1; j <= n; j++) {
                if (adl[j] || !fn[j] || file[j] == file[i] || space[j] == space[i]) continue
                if (grp[j] ~ /^\*/ ? !sees(grp[i], grp[j]) : grp[j] != grp[i]) continue
                argued[i] = 1; by_argument[j] = 1; seen[grp[i], j] = 1
                for (k = 1; k <= n; k++) if (!adl[k] && at[k] == at[i]) { by_argument[k] = 1; found_there[k] = 1 }
            }
        }
        for (i = 1; i <= n; i++) {
            g = grp[i]
            if (!argued[i] || (g in said)) continue
            said[g] = 1
            printf "%s: names %s in a namespace of a type it takes and in another, in two files:%s\n", g, name, places(g, by_argument)
            bad = 1
        }
        split("", seen); split("", found_there)
    }
    # Whether a file of group g holds, or may include, one of the files (space-separated) that declare
    # the type of an "adl" line without its function: a .cpp file of g or a header g sees.
    function held_apart(g, files,    n, f, k, h) {
        n = split(files, f, " ")
        for (k = 1; k <= n; k++) {
            h = f[k]; sub(/\/[^\/]*$/, "", h)
            if (h == f[k]) h = "."
            if (f[k] ~ /\.h$/ ? sees(g, "*" h (f[k] ~ /_test\.h$/ ? " (tests)" : "")) : g == h (f[k] ~ /_test\.cpp$/ ? " (tests)" : "")) return 1
        }
        return 0
    }
    # Whether a file of group g (the file only, when given; any but the file besides, otherwise) opens
    # the namespace space or one inside it.
    function opened_elsewhere(g, space, besides, only,    key, k, files, n, f) {
        for (key in opens) {
            split(key, k, SUBSEP)
            if (k[1] != g || (k[2] != space && substr(k[2], 1, length(space) + 2) != space "::")) continue
            n = split(opens[key], files, SUBSEP)
            for (f = 2; f <= n; f++) if (only != "" ? files[f] == only : files[f] != besides) return 1
        }
        return 0
    }
    # The places of a name that take part in the group'"'"'s clashes (marked in marks).
    function places(g, marks,    j, where) {
        where = ""
        for (j = 1; j <= n; j++)
            if ((grp[j] == g && marks[j]) || (grp[j] ~ /^\*/ && (g, j) in seen))
                where = where " " at[j] (special[j] ? " (specialisation)" : found_there[j] ? " (by argument)" : \
                                         local[j] && grp[j] !~ /^\*/ ? " (file-local)" : "")
        return where
    }
    # The namespaces each .cpp file opens (their lines come first: they name nothing).
    $5 == "opens" { opens[$1, $6] = opens[$1, $6] SUBSEP $3; next }
    $5 == "macro" {
        printf "%s: leaves the macro %s, not spelt in capitals, defined for the files after it: %s:%s\n", $1, $2, $3, $4
        bad = 1; next
    }
    $5 == "push" { printf "%s: leaves #pragma pack(push) without its pop for the files after it: %s:%s\n", $1, $3, $4; bad = 1; next }
    $5 == "packed" {
        printf "%s: leaves the packing a #pragma pack sets in effect for the files after it: %s:%s\n", $1, $3, $4
        bad = 1; next
    }
    $2 != name { flush(); name = $2; n = 0 }
    {
        grp[++n] = $1; file[n] = $3; at[n] = $3 ":" $4
        local[n] = $5 == "const" ? "const" : $5 == "local" || $5 == "special"; space[n] = $6; target[n] = $7
        special[n] = $5 == "special"; adl[n] = $5 == "adl"; fn[n] = $8 == "fn"
    }
    END { flush(); exit bad }
' | sort >&2
