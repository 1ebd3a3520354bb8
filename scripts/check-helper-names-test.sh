#!/usr/bin/env bash
# The test of scripts/check-helper-names.sh (ctest runs it as CheckHelperNamesScript): a small tree
# with the pairs a unity build can quietly mix up: two files of one folder defining a file-local
# helper of one name (one in an anonymous namespace, one static, with other parameters); a file-local
# helper with the name of a public function of the folder (the call Reading(700) of the public
# function gives 0.5 once the helper's file stands before it in one unit); a helper declared static
# but defined without it, beside another file's helper; a helper of an inner namespace beside a public
# function of the namespace around it (Width(3.5) called inside Zz gives 6000 in one unit) and beside
# another file's global one (Needle); a helper beside a public inline function of a header of its
# folder (Depth(700) gives 7000 in one unit); and a file-local constant beside a public variable of the
# namespace around it (7 * Half gives 7000 in one unit); a file-local type alias and a file-local
# struct beside a public type and function of the namespace around them (3.5 gives 3 and 7000), and
# a using-directive and a using-declaration at file scope bringing a function beside a public one of
# its name (Factor(7) and Length(7) give 7000); a macro not spelt in capitals left defined beside a
# header's constant, a file-local operator* beside a header's, explicit specialisations in a .cpp file
# of a header's class and function template, a public function of namespace Zz beside a global one
# called inside Zz by a file without the first one's header, a function of namespace Zz taking a
# type of Zz beside one of namespace Yy called there with such an argument, and a file-local literal
# operator of Zz beside a header's of its suffix used inside Zz (each gives 7000 for 7); two
# file-local literal operators of one suffix in two files; a #pragma pack(push) left without its pop
# (a struct of a later file takes 5 bytes, not 8) and a packing set and left, in the directive and
# in the operator form (_Pragma, spaced out, over lines, with a helper after it on its line).
# Each pair given with a figure is shown by compiling its files as one unit and one by one.
# Names that may repeat stand beside them: in another folder, in the folder's tests, as a member, as
# an overload within one file, as a local of a function, as a GoogleTest PrintTo, as public functions
# of two files, as a helper and a public function of a namespace not around it, a helper beside a
# header of a folder above its own or beside test support, a constant that its header declares
# extern, two aliases of one type spelt alike, a using-directive of a namespace the tree does not
# declare, macros in capitals or undefined again in their file, specialisations of a file's own
# template and of std::hash, an operator of a class, and a public function of a namespace beside a
# file-local one of the namespace around it whose file does not open the first, and functions of Zz
# and Yy where a call does not find the first by its argument: the first of a namespace inside Zz, in
# an anonymous namespace, or declared beside the type (these three compiled too, one figure both
# ways), and a push with its pop, a packing set and reset, either form given back by the other, and a
# push in a comment or a string. The script must
# name those pairs, and nothing else.
#
#   scripts/check-helper-names-test.sh [verdict | shown]     (the script's verdict, the figures; both)
# The figures are the compiler's, not the script's, and say nothing in any language: ctest runs them as
# a test of their own, CheckHelperNamesShown, with no Japanese twin.
set -euo pipefail
part="${1:-both}"
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
mkdir -p "$tree/low" "$tree/high"

put "$tree/low/A.cpp" <<'EOF'
#include "low/A.h"
namespace
{
// Scale(int) { in a comment }
const char *text = "Scale(int) {";
struct Row {
    int Scale(int v) const { return v; }
};
int Scale(int v)
{
    return v * 2;
}
int Twice(int v) { return v * 2; }
int Twice(double v) { return int(v * 2); }
void PrintTo(const Row &, std::ostream *) {}
} // namespace
int A::Width() const { return Scale(3); }
EOF
put "$tree/low/B.cpp" <<'EOF'
#include "low/B.h"
static double Scale(double v)
{
    const auto Twice = [](int x) { return x; };
    return v * Twice(2);
}
namespace B
{
int Width() { return 1; }
}
int B::Height() { return 2; }
void PrintTo(const B &, std::ostream *) {}
EOF
put "$tree/low/A_test.cpp" <<'EOF'
namespace
{
int Twice(int v) { return v; }
} // namespace
TEST(A, Scale) { EXPECT_EQ(Twice(1), 1); }
EOF
put "$tree/low/Reading.cpp" <<'EOF'
double Reading(long raw) { return double(raw); }
int Level(int v) { return v; }
namespace Gauge
{
namespace
{
int Needle(int v) { return v; }
}
} // namespace Gauge
EOF
put "$tree/low/Scale.cpp" <<'EOF'
namespace
{
double Reading(int raw) { return raw / 1400.0; }
} // namespace
double Quarter() { return Reading(350); }
EOF
put "$tree/low/Shown.cpp" <<'EOF'
double Reading(long raw);
double Shown() { return Reading(700); }
int Level(double v) { return int(v); }
int Needle(int v) { return v + 1; }
EOF
put "$tree/low/Offset.cpp" <<'EOF'
static int Offset(int v);
int Shifted() { return Offset(1); }
int Offset(int v)
{
    return v + 1;
}
EOF
put "$tree/low/Margin.cpp" <<'EOF'
namespace
{
int Offset(double v) { return int(v); }
} // namespace
EOF
put "$tree/high/C.cpp" <<'EOF'
namespace
{
template <typename T, int N = 2>
T Scale(T v)
{
    return v * N;
}
} // namespace
EOF

put "$tree/README.md" <<'EOF'
<!-- floors: begin -->
    low
    high        low
<!-- floors: end -->
EOF
# A helper of namespace Zz beside a public function of the namespace around it, called inside Zz.
put "$tree/low/Zone.cpp" <<'EOF'
namespace Zz
{
namespace
{
double Width(int v) { return v * 2000.0; }
} // namespace
} // namespace Zz
EOF
put "$tree/low/Global.cpp" <<'EOF'
double Width(double v) { return v; }
EOF
put "$tree/low/Zoned.cpp" <<'EOF'
double Width(double v);
namespace Zz
{
double Zoned() { return Width(3.5); }
} // namespace Zz
EOF
# A helper beside a public inline function of a header of its folder.
put "$tree/low/Zz.h" <<'EOF'
namespace Zz
{
inline double Depth(long v) { return v / 2.0; }
} // namespace Zz
EOF
put "$tree/low/Deep.cpp" <<'EOF'
namespace Zz
{
namespace
{
double Depth(int v) { return v * 10.0; }
} // namespace
} // namespace Zz
EOF
put "$tree/low/Deeper.cpp" <<'EOF'
#include "Zz.h"
namespace Zz
{
double Deeper() { return Depth(700); }
} // namespace Zz
EOF
# A file-local constant beside a public variable of the namespace around it.
put "$tree/low/Halves.cpp" <<'EOF'
namespace Zz
{
namespace
{
constexpr double Half = 1000;
} // namespace
} // namespace Zz
EOF
put "$tree/low/Half.cpp" <<'EOF'
double Half = 0.5;
EOF
put "$tree/low/Halved.cpp" <<'EOF'
extern double Half;
namespace Zz
{
double Halved() { return 7 * Half; }
} // namespace Zz
EOF
# A file-local type alias of namespace Zz beside a public one of the namespace around it.
put "$tree/low/Alias.cpp" <<'EOF'
namespace Zz
{
namespace
{
using Real = int;
} // namespace
} // namespace Zz
EOF
put "$tree/low/Rounded.cpp" <<'EOF'
using Real = double;
namespace Zz
{
double Rounded()
{
    Real v = 3.5;
    return v;
}
} // namespace Zz
EOF
# A file-local struct of namespace Zz beside a public function of the namespace around it.
put "$tree/low/GainStep.cpp" <<'EOF'
namespace Zz
{
namespace
{
struct Gain {
    explicit Gain(double v) : value(v * 2000) {}
    operator double() const { return value; }
    double value;
};
} // namespace
} // namespace Zz
EOF
put "$tree/low/Gain.cpp" <<'EOF'
double Gain(double v) { return v; }
EOF
put "$tree/low/Gained.cpp" <<'EOF'
double Gain(double v);
namespace Zz
{
double Gained() { return Gain(3.5); }
} // namespace Zz
EOF
# A using-directive at file scope bringing a function beside a public one of its name.
put "$tree/low/Metric.cpp" <<'EOF'
namespace Units
{
double Factor(int v) { return v * 1000.0; }
} // namespace Units
namespace
{
using namespace Units;
} // namespace
EOF
put "$tree/low/Factor.cpp" <<'EOF'
double Factor(long v) { return double(v); }
EOF
put "$tree/low/Factored.cpp" <<'EOF'
double Factor(long v);
double Factored() { return Factor(7); }
EOF
# A using-declaration at file scope bringing a function beside a public one of its name.
put "$tree/low/Imperial.cpp" <<'EOF'
namespace Feet
{
double Length(int v) { return v * 1000.0; }
} // namespace Feet
using Feet::Length;
EOF
put "$tree/low/Length.cpp" <<'EOF'
double Length(long v) { return double(v); }
EOF
put "$tree/low/Measured.cpp" <<'EOF'
double Length(long v);
double Measured() { return Length(7); }
EOF
# A macro not spelt in capitals left defined beside a constant of a header.
put "$tree/low/Units.h" <<'EOF'
#pragma once
constexpr double Unit = 1;
EOF
put "$tree/low/Kilo.cpp" <<'EOF'
#include "Units.h"
#define Unit 1000.0
double Kilo() { return Unit; }
EOF
put "$tree/low/Unitised.cpp" <<'EOF'
#include "Units.h"
double Unitised() { return 7 * Unit; }
EOF
# A file-local operator overload beside a public one of a header.
put "$tree/low/Volts.h" <<'EOF'
#pragma once
struct Volts { double v; };
inline Volts operator*(double k, Volts a) { return {k * a.v}; }
EOF
put "$tree/low/Boost.cpp" <<'EOF'
#include "Volts.h"
namespace
{
Volts operator*(int k, Volts a) { return {k * 1000.0 * a.v}; }
} // namespace
EOF
put "$tree/low/Volted.cpp" <<'EOF'
#include "Volts.h"
double Volted() { return (7 * Volts{1}).v; }
EOF
# Explicit specialisations in a .cpp file of a class and a function template of a header.
put "$tree/low/Multiple.h" <<'EOF'
#pragma once
template <typename T>
struct Multiple {
    static constexpr int times = 1;
};
template <typename T>
T Spread(T v) { return v; }
EOF
put "$tree/low/Thousandfold.cpp" <<'EOF'
#include "Multiple.h"
template <>
struct Multiple<int> {
    static constexpr int times = 1000;
};
template <> int Spread<int>(int v) { return v * 1000; }
EOF
put "$tree/low/Multiplied.cpp" <<'EOF'
#include "Multiple.h"
double Multiplied() { return 7 * Multiple<int>::times; }
EOF
# A public function of namespace Zz beside a global one, called inside Zz by a file that does not
# include the header of the first.
put "$tree/low/Breadth.cpp" <<'EOF'
double Breadth(double v) { return v; }
EOF
put "$tree/low/Broad.cpp" <<'EOF'
namespace Zz
{
double Breadth(int v) { return v * 1000.0; }
} // namespace Zz
EOF
put "$tree/low/Broadened.cpp" <<'EOF'
double Breadth(double v);
namespace Zz
{
double Broadened() { return Breadth(7); }
} // namespace Zz
EOF
# A function of namespace Zz taking a type of Zz, beside a function of its name of namespace Yy called
# there with such an argument (Stretch). Let be: one of a namespace inside Zz (Shorten), one in an
# anonymous namespace (Narrow), and one declared beside the type (Widen), which every file holding
# the type sees, also beside a declaration of the type in a header of a folder above.
put "$tree/low/Lengths.h" <<'EOF'
#pragma once
namespace Zz
{
struct Len {
    double v;
    operator double() const { return v; }
};
double Widen(Len l, int k);
} // namespace Zz
EOF
put "$tree/high/Ahead.h" <<'EOF'
namespace Zz
{
struct Len;
} // namespace Zz
EOF
for fn in Stretch Shorten Narrow Widen; do
    put "$tree/low/${fn}ed.cpp" <<EOF
#include "Lengths.h"
namespace Yy
{
double $fn(double v, int k) { return v * k; }
double ${fn}ed() { return $fn(Zz::Len{1}, 7); }
} // namespace Yy
EOF
done
put "$tree/low/Stretch.cpp" <<'EOF'
#include "Lengths.h"
namespace Zz
{
double Stretch(Len l, int k) { return l.v * k * 1000; }
} // namespace Zz
EOF
put "$tree/low/Shorten.cpp" <<'EOF'
#include "Lengths.h"
namespace Zz::Metric
{
double Shorten(Len l, int k) { return l.v * k * 1000; }
} // namespace Zz::Metric
EOF
put "$tree/low/Narrow.cpp" <<'EOF'
#include "Lengths.h"
namespace Zz
{
namespace
{
double Narrow(Len l, int k) { return l.v * k * 1000; }
} // namespace
double Narrowest() { return Narrow(Len{1}, 1); }
} // namespace Zz
EOF
put "$tree/low/Widen.cpp" <<'EOF'
#include "Lengths.h"
namespace Zz
{
double Widen(Len l, int k) { return l.v * k * 1000; }
} // namespace Zz
EOF
# Let be: macros in capitals, or undefined again in their file; a specialisation of a template of
# its own file and one of the standard library's; an operator of a type's own; a public function of
# a namespace beside a file-local one of the namespace around it whose file does not open the first.
put "$tree/low/Macros.cpp" <<'EOF'
#define VQ_TWICE(x) ((x) * 2)
#define thrice(x) ((x) * 3)
int Tripled() { return thrice(VQ_TWICE(1)); }
#  undef thrice
EOF
put "$tree/low/Hashing.cpp" <<'EOF'
#include <functional>
namespace
{
template <typename T>
int Rank(T) { return 1; }
template <>
int Rank<long>(long) { return 2; }
struct Key {
    int v;
    bool operator==(const Key &o) const { return v == o.v; }
};
} // namespace
template <>
struct std::hash<Key> {
    size_t operator()(const Key &k) const { return size_t(k.v); }
};
EOF
put "$tree/low/Plain.cpp" <<'EOF'
namespace Yy
{
int Plain(int v) { return v; }
} // namespace Yy
EOF
put "$tree/low/Plains.cpp" <<'EOF'
namespace
{
int Plain(double v) { return int(v); }
} // namespace
int Plains() { return Plain(2.5); }
EOF
# Let be: aliases of one type spelt alike in two files, and a using-directive of a namespace the tree
# does not declare.
put "$tree/low/Spans.cpp" <<'EOF'
namespace
{
using namespace std::chrono_literals;
using Span = long;
} // namespace
EOF
put "$tree/low/Spanned.cpp" <<'EOF'
namespace
{
using Span = long;
} // namespace
EOF
: >"$tree/low/Empty.cpp"

# Let be: a helper beside a header of a folder above its own and beside test support, an enumerator
# of its own, and a constant its header declares extern.
put "$tree/high/Tint.h" <<'EOF'
inline int Tint(int v) { return v; }
EOF
put "$tree/low/Probe_test.h" <<'EOF'
inline int Probe() { return 1; }
EOF
put "$tree/low/Tinted.cpp" <<'EOF'
namespace
{
int Tint(int v) { return v + 1; }
int Probe() { return 2; }
enum Shade { Light, Dark = 2 };
} // namespace
EOF
put "$tree/low/Limits.h" <<'EOF'
extern const int Limit;
EOF
put "$tree/low/Limits.cpp" <<'EOF'
#include "Limits.h"
const int Limit = 5;
EOF
# A file-local literal operator of namespace Zz beside a header's of its suffix, used inside Zz
# (Weighed), and two file-local ones of one suffix in two files.
put "$tree/low/Grams.h" <<'EOF'
#pragma once
inline double operator""_g(unsigned long long v) { return double(v); }
EOF
put "$tree/low/Kilograms.cpp" <<'EOF'
namespace Zz
{
namespace
{
double operator"" _g(unsigned long long v) { return v * 1000.0; }
} // namespace
} // namespace Zz
EOF
put "$tree/low/Weighed.cpp" <<'EOF'
#include "Grams.h"
namespace Zz
{
double Weighed() { return 7_g; }
} // namespace Zz
EOF
put "$tree/low/Tonnes.cpp" <<'EOF'
static double operator""_t(long double v) { return double(v * 1000); }
EOF
put "$tree/low/Tons.cpp" <<'EOF'
namespace
{
double operator""_t(unsigned long long v) { return v * 907.0; }
} // namespace
EOF
# A packing pushed and not popped (Framed), and one set and left. Let be: a push with its pop, a
# packing set and reset, and a push in a comment.
put "$tree/low/Packed.cpp" <<'EOF'
#pragma pack(push, 1)
struct Header {
    char tag;
    int size;
};
EOF
put "$tree/low/Framed.cpp" <<'EOF'
struct Frame {
    char tag;
    int value;
};
double Framed() { return sizeof(Frame); }
EOF
put "$tree/low/Squeezed.cpp" <<'EOF'
struct Loose { char tag; int size; };
#  pragma pack (2)
struct Squeezed { char tag; int size; };
EOF
put "$tree/low/Balanced.cpp" <<'EOF'
#pragma pack(push, 1)
#pragma pack(push)
#pragma pack(2)
struct Tight { char tag; int size; };
#pragma pack(pop)
#pragma pack(pop)
#pragma pack(4)
struct Pair { char tag; int size; };
#pragma pack()
/*
#pragma pack(push, 1)
*/
EOF

# The operator form, _Pragma("pack(...)"), with any spacing, across lines and with an L prefix: a
# push left without its pop (Wrapped, whose struct takes 5 bytes in Enframed), with a helper after it
# on its line still read (Wrap), and a packing set and left (Hemmed). Let be: pushes and packings of
# either form given back by the other (Mixed), and the operator in a comment and in a string.
put "$tree/low/Wrapped.cpp" <<'EOF'
_Pragma ( "pack ( push , 1 )" ) static int Wrap(int v) { return v + 1; }
EOF
put "$tree/low/Wraps.cpp" <<'EOF'
namespace
{
int Wrap(int v) { return v; }
} // namespace
EOF
put "$tree/low/Enframed.cpp" <<'EOF'
struct Casing {
    char tag;
    int value;
};
double Enframed() { return sizeof(Casing); }
EOF
put "$tree/low/Hemmed.cpp" <<'EOF'
struct Hem { char tag; int size; };
_Pragma
    (
     L"pack(2)")
struct Hemmed { char tag; int size; };
EOF
put "$tree/low/Mixed.cpp" <<'EOF'
#pragma pack(push, 1)
_Pragma("pack(push)") _Pragma("pack(2)")
struct Snug { char tag; int size; };
#pragma pack(pop)
_Pragma("pack(pop)")
#pragma pack(4)
struct Even { char tag; int size; };
_Pragma("pack()")
_Pragma("pack(push, 2)")
struct Odd { char tag; int size; };
#pragma pack(pop)
/* _Pragma("pack(push, 1)") */
// _Pragma("pack(8)")
const char *const PackNote = "_Pragma(\"pack(push, 1)\")";
EOF

status=0
[ "$part" != shown ] || status=1
[ "$part" = shown ] || "$here/check-helper-names.sh" "$tree" 2>"$tree/said" || status=$?
expected="low: leaves #pragma pack(push) without its pop for the files after it: low/Packed.cpp:1
low: leaves #pragma pack(push) without its pop for the files after it: low/Wrapped.cpp:1
low: leaves the macro Unit, not spelt in capitals, defined for the files after it: low/Kilo.cpp:2
low: leaves the packing a #pragma pack sets in effect for the files after it: low/Hemmed.cpp:4
low: leaves the packing a #pragma pack sets in effect for the files after it: low/Squeezed.cpp:2
low: names Breadth in a namespace and one around it, in two files: low/Breadth.cpp:1 low/Broad.cpp:3 low/Broadened.cpp:1
low: names Depth in more than one file, one file-local: low/Deep.cpp:5 (file-local) low/Zz.h:3
low: names Factor in more than one file, one file-local: low/Factor.cpp:1 low/Factored.cpp:1 low/Metric.cpp:7 (file-local)
low: names Gain in more than one file, one file-local: low/Gain.cpp:1 low/GainStep.cpp:5 (file-local) low/Gained.cpp:1
low: names Half in more than one file, one file-local: low/Half.cpp:1 low/Halved.cpp:1 low/Halves.cpp:5 (file-local)
low: names Length in more than one file, one file-local: low/Imperial.cpp:5 (file-local) low/Length.cpp:1 low/Measured.cpp:1
low: names Multiple in more than one file, one file-local: low/Multiple.h:2 low/Thousandfold.cpp:2 (specialisation)
low: names Needle in more than one file, one file-local: low/Reading.cpp:7 (file-local) low/Shown.cpp:4
low: names Offset in more than one file, one file-local: low/Margin.cpp:3 (file-local) low/Offset.cpp:1 (file-local) low/Offset.cpp:3
low: names Reading in more than one file, one file-local: low/Reading.cpp:1 low/Scale.cpp:3 (file-local) low/Shown.cpp:1
low: names Real in more than one file, one file-local: low/Alias.cpp:5 (file-local) low/Rounded.cpp:1 (file-local)
low: names Scale in more than one file, one file-local: low/A.cpp:9 (file-local) low/B.cpp:2 (file-local)
low: names Spread in more than one file, one file-local: low/Multiple.h:6 low/Thousandfold.cpp:6 (specialisation)
low: names Stretch in a namespace of a type it takes and in another, in two files: low/Stretch.cpp:4 (by argument) low/Stretched.cpp:4
low: names Width in more than one file, one file-local: low/Global.cpp:1 low/Zone.cpp:5 (file-local) low/Zoned.cpp:1
low: names Wrap in more than one file, one file-local: low/Wrapped.cpp:1 (file-local) low/Wraps.cpp:3 (file-local)
low: names operator\"\"_g in more than one file, one file-local: low/Grams.h:2 low/Kilograms.cpp:5 (file-local)
low: names operator\"\"_t in more than one file, one file-local: low/Tonnes.cpp:1 (file-local) low/Tons.cpp:3 (file-local)
low: names operator* in more than one file, one file-local: low/Boost.cpp:4 (file-local) low/Volts.h:3"
if [ "$part" != shown ]; then
    said="$(cat "$tree/said")"
    expect_said check-helper-names.sh "$status" "$said" "$expected" "check-helper-names.sh named the pairs and nothing else"
fi
[ "$part" != verdict ] || exit 0

# Each clash shown: what a public function gives with the helper's file in one unit, and compiled file
# by file, and the lookalikes let be giving one figure both ways. shown CALL ONE_UNIT ALONE PUBLIC
# FILES...: CALL (of a namespace, "Zz::Zoned", or global) gives ONE_UNIT with FILES as one unit and
# ALONE with each file apart; the file PUBLIC is compiled apart both times. The cases compile side by
# side, each in a folder of its own.
if command -v c++ >/dev/null; then
    shown() {
        local call="$1" unit="$2" alone="$3" public="$4" fn="${1##*::}" open="" close="" dir="$tree/shown-${1##*::}"
        shift 4
        [ "$fn" = "$call" ] || { open="namespace ${call%%::*} { "; close=" }"; }
        mkdir -p "$dir"
        local apart=()
        for f in "$@"; do apart+=("$tree/low/$f"); done
        (cd "$tree/low" && cat "$@" >"$dir/unit.cpp")
        for way in unit alone; do
            local want="$unit" sources=("$dir/unit.cpp")
            [ "$way" = unit ] || { want="$alone"; sources=("${apart[@]}"); }
            printf '%sdouble %s();%s\nint main() { return %s() == %s ? 0 : 1; }\n' \
                "$open" "$fn" "$close" "$call" "$want" >"$dir/main.cpp"
            c++ -I"$tree/low" -o "$dir/$way" "${sources[@]}" "$tree/low/$public" "$dir/main.cpp" && "$dir/$way" ||
                { echo "$call did not give $want ($way)"; return 1; }
        done
        echo "$call gives $unit in one unit with the helper, $alone file by file" >"$dir/said"
    }
    cases=("Shown 0.5 700 Reading.cpp Scale.cpp Shown.cpp"
           "Zz::Zoned 6000 3.5 Global.cpp Zone.cpp Zoned.cpp"
           "Zz::Deeper 7000 350 Global.cpp Deep.cpp Deeper.cpp"
           "Zz::Halved 7000 3.5 Half.cpp Halves.cpp Halved.cpp"
           "Zz::Rounded 3 3.5 Empty.cpp Alias.cpp Rounded.cpp"
           "Zz::Gained 7000 3.5 Gain.cpp GainStep.cpp Gained.cpp"
           "Factored 7000 7 Factor.cpp Metric.cpp Factored.cpp"
           "Measured 7000 7 Length.cpp Imperial.cpp Measured.cpp"
           "Unitised 7000 7 Empty.cpp Kilo.cpp Unitised.cpp"
           "Volted 7000 7 Empty.cpp Boost.cpp Volted.cpp"
           "Multiplied 7000 7 Empty.cpp Thousandfold.cpp Multiplied.cpp"
           "Zz::Broadened 7000 7 Breadth.cpp Broad.cpp Broadened.cpp"
           "Yy::Stretched 7000 7 Empty.cpp Stretch.cpp Stretched.cpp"
           "Yy::Shortened 7 7 Empty.cpp Shorten.cpp Shortened.cpp"
           "Yy::Narrowed 7 7 Empty.cpp Narrow.cpp Narrowed.cpp"
           "Yy::Widened 7000 7000 Empty.cpp Widen.cpp Widened.cpp"
           "Zz::Weighed 7000 7 Empty.cpp Kilograms.cpp Weighed.cpp"
           "Framed 5 8 Empty.cpp Packed.cpp Framed.cpp"
           "Enframed 5 8 Empty.cpp Wrapped.cpp Enframed.cpp")
    pids=()
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086
        shown $c &
        pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    for c in "${cases[@]}"; do
        set -- $c
        cat "$tree/shown-${1##*::}/said" 2>/dev/null || true
    done
    exit "$failed"
fi
