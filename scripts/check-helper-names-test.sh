#!/usr/bin/env bash
# The test of scripts/check-helper-names.sh (ctest runs it as CheckHelperNamesScript): a small tree
# with the three pairs a unity build can quietly mix up: two files of one folder defining a file-local
# helper of one name (one in an anonymous namespace, one static, with other parameters); a file-local
# helper with the name of a public function of the folder (the call Reading(700) of the public
# function gives 0.5 once the helper's file stands before it in one unit: shown by compiling the two
# files as one); and a helper declared static but defined without it, beside another file's helper.
# Names that may repeat stand beside them: in another folder, in the folder's tests, as a member, as
# an overload within one file, as a local of a function, as a GoogleTest PrintTo, as public functions
# of two files, as a helper and a public function of different namespaces. The script must name those
# three pairs, and nothing else.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
mkdir -p "$tree/low" "$tree/high"

cat >"$tree/low/A.cpp" <<'EOF'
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
cat >"$tree/low/B.cpp" <<'EOF'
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
cat >"$tree/low/A_test.cpp" <<'EOF'
namespace
{
int Twice(int v) { return v; }
} // namespace
TEST(A, Scale) { EXPECT_EQ(Twice(1), 1); }
EOF
cat >"$tree/low/Reading.cpp" <<'EOF'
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
cat >"$tree/low/Scale.cpp" <<'EOF'
namespace
{
double Reading(int raw) { return raw / 1400.0; }
} // namespace
double Quarter() { return Reading(350); }
EOF
cat >"$tree/low/Shown.cpp" <<'EOF'
double Reading(long raw);
double Shown() { return Reading(700); }
int Level(double v) { return int(v); }
int Needle(int v) { return v + 1; }
EOF
cat >"$tree/low/Offset.cpp" <<'EOF'
static int Offset(int v);
int Shifted() { return Offset(1); }
int Offset(int v)
{
    return v + 1;
}
EOF
cat >"$tree/low/Margin.cpp" <<'EOF'
namespace
{
int Offset(double v) { return int(v); }
} // namespace
EOF
cat >"$tree/high/C.cpp" <<'EOF'
namespace
{
template <typename T, int N = 2>
T Scale(T v)
{
    return v * N;
}
} // namespace
EOF

status=0
"$here/check-helper-names.sh" "$tree" 2>"$tree/said" || status=$?
expected="low: functions named Offset in more than one file, one file-local: low/Margin.cpp:3 (file-local) low/Offset.cpp:1 (file-local) low/Offset.cpp:3
low: functions named Reading in more than one file, one file-local: low/Reading.cpp:1 low/Scale.cpp:3 (file-local)
low: functions named Scale in more than one file, one file-local: low/A.cpp:9 (file-local) low/B.cpp:2 (file-local)"
said="$(cat "$tree/said")"
expect_said check-helper-names.sh "$status" "$said" "$expected" "check-helper-names.sh named the three pairs and nothing else"

# The public function's call in one unit with the helper's file, and alone.
if command -v c++ >/dev/null; then
    printf 'double Shown();\nint main() { return Shown() == 0.5 ? 0 : 1; }\n' >"$tree/main.cpp"
    cat "$tree/low/Scale.cpp" "$tree/low/Shown.cpp" "$tree/main.cpp" >"$tree/unit.cpp"
    c++ -o "$tree/unit" "$tree/unit.cpp" "$tree/low/Reading.cpp" && "$tree/unit" ||
        { echo "Reading(700) did not give 0.5 in one unit with the helper"; exit 1; }
    printf 'double Shown();\nint main() { return Shown() == 700 ? 0 : 1; }\n' >"$tree/main.cpp"
    c++ -o "$tree/alone" "$tree/low/Shown.cpp" "$tree/main.cpp" "$tree/low/Reading.cpp" && "$tree/alone" ||
        { echo "Reading(700) did not give 700 compiled file by file"; exit 1; }
    echo "Reading(700) gives 0.5 in one unit with the helper, 700 file by file"
fi
