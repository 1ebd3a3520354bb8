#!/usr/bin/env bash
# The test of scripts/check-clear-pass.sh (ctest runs it as CheckClearPassScript): a table of small
# trees, each the arrangement the program has (the link's pass with its two friends, the gate, the
# test pass in test support and a test using it, product files using the gate) with one file added or
# changed. The script must name exactly the lines given (exit 1), or pass (exit 0) when none is.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"

# The include line of the test pass, spelt in pieces: this script is no test file and takes in no test
# support, it only writes trees that do.
support=testsupport
PassInclude="#include \"$support/LoggerClearPassForTests.h\""
AccessInclude="#include \"$support/LinkAccessForTests.h\""

# arrange DIR: the tree as the program has it.
arrange() {
    mkdir -p "$1/link" "$1/download" "$1/testsupport"
    put "$1/link/uclTnif.h" <<'EOF'
#pragma once
class LoggerClearPass
{
    friend class ClearGate;
    friend struct LoggerClearPassForTests;
    LoggerClearPass() = default;
};
bool BodyDataClear(const LoggerClearPass &pass);
class uclTnif
{
    friend struct LinkAccessForTests;
    int m_port = 0;
};
EOF
    put "$1/download/ClearGate.h" <<'EOF'
#pragma once
#include "link/uclTnif.h"
class ClearGate
{
  public:
    enum class Outcome { Cleared, Refused };
    static Outcome Clear();
};
EOF
    put "$1/download/ClearGate.cpp" <<'EOF'
#include "download/ClearGate.h"
ClearGate::Outcome ClearGate::Clear() { return BodyDataClear(LoggerClearPass()) ? Outcome::Cleared : Outcome::Refused; }
EOF
    put "$1/download/SequenceClear.cpp" <<'EOF'
#include "download/ClearGate.h"
// Every clear goes through ClearGate; the link's tests use LoggerClearPassForTests instead.
bool Cleared() { return ClearGate::Clear() == ClearGate::Outcome::Cleared; }
const char *const Note = "struct LoggerClearPassForTests { } and class ClearGate { }";
int ClearGateTimer = 0;
EOF
    put "$1/testsupport/LoggerClearPassForTests.h" <<'EOF'
#pragma once
#include "link/uclTnif.h"
struct LoggerClearPassForTests {
    static LoggerClearPass Make() { return {}; }
};
EOF
    put "$1/link/uclTnif_Maintenance_test.cpp" <<EOF
$PassInclude
bool Erases() { return BodyDataClear(LoggerClearPassForTests::Make()); }
EOF
    put "$1/testsupport/LinkAccessForTests.h" <<'EOF'
#pragma once
#include "link/uclTnif.h"
struct LinkAccessForTests {
    static int &Port(uclTnif &link) { return link.m_port; }
};
EOF
    mkdir -p "$1/fuzz"
    put "$1/fuzz/Reception_fuzz.cpp" <<EOF
$AccessInclude
int Poke(uclTnif &link) { return LinkAccessForTests::Port(link) = 1; }
EOF
}

# row NAME FILE TEXT EXPECTED: the tree with FILE written as TEXT; the script must say EXPECTED and
# exit 1, or say nothing and exit 0 when EXPECTED is empty.
failed=0
rows=0
row() {
    local dir="$tree/$((++rows))" status=0 said want=1
    arrange "$dir"
    [[ "$2" != */* ]] || mkdir -p "$dir/${2%/*}"
    printf '%s\n' "$3" >"$dir/$2"
    said="$("$here/check-clear-pass.sh" "$dir" 2>&1)" || status=$?
    [ -n "$4" ] || want=0
    if [ "$status" -ne "$want" ] || [ "$said" != "$4" ]; then
        printf '%s: exited %s and said:\n%s\nexpected exit %s and:\n%s\n' "$1" "$status" "$said" "$want" "$4"
        failed=1
    else
        echo "$1: as expected"
    fi
}

row "the program's arrangement" download/ClearGate_test.cpp \
'#include "download/ClearGate.h"
bool Refuses() { return ClearGate::Clear() == ClearGate::Outcome::Refused; }' \
''
row "a test taking the test pass" download/SequenceClear_test.cpp \
"$PassInclude"'
bool Erases() { return BodyDataClear(LoggerClearPassForTests::Make()); }' \
''
row "a product file declaring the test pass" download/Sneak.cpp \
'#include "link/uclTnif.h"
struct LoggerClearPassForTests {
    static LoggerClearPass Make() { return {}; }
};
bool Erase() { return BodyDataClear(LoggerClearPassForTests::Make()); }' \
'download/Sneak.cpp:2: names LoggerClearPassForTests outside the tests and test support
download/Sneak.cpp:5: names LoggerClearPassForTests outside the tests and test support'
row "a product file taking the test pass" mainwindow/Erase.cpp \
"$PassInclude"'
bool Erase()
{
    return BodyDataClear(::LoggerClearPassForTests::Make());
}' \
'mainwindow/Erase.cpp:4: names LoggerClearPassForTests outside the tests and test support'
row "tests declaring a test pass of their own" link/Other_test.cpp \
'#include "link/uclTnif.h"
struct LoggerClearPassForTests {
    static LoggerClearPass Make() { return {}; }
};
namespace
{
struct [[maybe_unused]] alignas(8)
    LoggerClearPassForTests;
using LoggerClearPassForTests = int;
} // namespace' \
'link/Other_test.cpp:2: declares LoggerClearPassForTests, which only testsupport/LoggerClearPassForTests.h may declare
link/Other_test.cpp:8: declares LoggerClearPassForTests, which only testsupport/LoggerClearPassForTests.h may declare
link/Other_test.cpp:9: declares LoggerClearPassForTests, which only testsupport/LoggerClearPassForTests.h may declare'
row "test support declaring a test pass by a macro" testsupport/Rig.h \
'#pragma once
#define LoggerClearPassForTests RigPass' \
'testsupport/Rig.h:2: declares LoggerClearPassForTests, which only testsupport/LoggerClearPassForTests.h may declare'
row "a second ClearGate class" mainwindow/Gate.cpp \
'#include "link/uclTnif.h"
class ClearGate
{
  public:
    static LoggerClearPass Make() { return {}; }
};' \
'mainwindow/Gate.cpp:2: declares ClearGate, which only download/ClearGate.h and .cpp may declare'
row "ClearGate declared in a test, over two lines" download/Gate_test.cpp \
'namespace
{
class
    ClearGate;
} // namespace' \
'download/Gate_test.cpp:4: declares ClearGate, which only download/ClearGate.h and .cpp may declare'
row "ClearGate brought, aliased, spelt by a macro, befriended elsewhere" download/Aliases.h \
'#pragma once
using ::Elsewhere:: ClearGate;
typedef Elsewhere::Gate ClearGate;
#define GATE ClearGate
class Held { friend class ClearGate; };' \
'download/Aliases.h:2: declares ClearGate, which only download/ClearGate.h and .cpp may declare
download/Aliases.h:3: declares ClearGate, which only download/ClearGate.h and .cpp may declare
download/Aliases.h:4: declares ClearGate, which only download/ClearGate.h and .cpp may declare
download/Aliases.h:5: declares ClearGate, which only download/ClearGate.h and .cpp may declare'
row "the link's header naming the test pass beyond its friend" link/uclTnif.h \
'#pragma once
class LoggerClearPass
{
    friend class ClearGate;
    friend struct LoggerClearPassForTests;
    LoggerClearPass() = default;
};
struct LoggerClearPassForTests {
    static LoggerClearPass Make() { return {}; }
};' \
'link/uclTnif.h:8: names LoggerClearPassForTests outside the tests and test support'
row "a test taking the link's controls" link/uclTnif_Reception_test.cpp \
"$AccessInclude"'
int Poke(uclTnif &link) { return LinkAccessForTests::Port(link); }' \
''
row "test support taking the link's controls" testsupport/Rig.cpp \
"$AccessInclude"'
int Poke(uclTnif &link) { return LinkAccessForTests::Port(link); }' \
''
row "a product file taking the link's controls" download/Sneak.cpp \
"$AccessInclude"'
int Poke(uclTnif &link)
{
    return ::LinkAccessForTests::Port(link);
}' \
'download/Sneak.cpp:4: names LinkAccessForTests outside the tests and test support'
row "a product file named like a fuzz target" download/Reception_fuzz.cpp \
"$AccessInclude"'
int Poke(uclTnif &link) { return LinkAccessForTests::Port(link); }' \
'download/Reception_fuzz.cpp:2: names LinkAccessForTests outside the tests and test support'
row "a fuzz target declaring controls of its own" fuzz/Other_fuzz.cpp \
'#include "link/uclTnif.h"
struct LinkAccessForTests {
    static int &Port(uclTnif &link) { return link.m_port; }
};
using LinkAccessForTests = int;' \
'fuzz/Other_fuzz.cpp:2: declares LinkAccessForTests, which only testsupport/LinkAccessForTests.h may declare
fuzz/Other_fuzz.cpp:5: declares LinkAccessForTests, which only testsupport/LinkAccessForTests.h may declare'
row "the link's header naming its controls beyond their friend" link/uclTnif.h \
'#pragma once
class LoggerClearPass
{
    friend class ClearGate;
    friend struct LoggerClearPassForTests;
    LoggerClearPass() = default;
};
class uclTnif
{
    friend struct LinkAccessForTests;
    int m_port = 0;
    LinkAccessForTests *m_lent = nullptr;
};' \
'link/uclTnif.h:12: names LinkAccessForTests outside the tests and test support'
exit "$failed"
