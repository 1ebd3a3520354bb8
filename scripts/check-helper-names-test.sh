#!/usr/bin/env bash
# The test of scripts/check-helper-names.sh (ctest runs it as CheckHelperNamesScript): a small tree
# where two files of one folder define a file-local helper of one name (one in an anonymous namespace,
# one static, with other parameters: the pair a unity build can quietly mix up), beside names that may
# repeat: in another folder, in the folder's tests, as a member, as an overload within one file, as a
# local of a function, as a GoogleTest PrintTo. The script must name that one pair, and nothing else.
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
expected="low: 2 file-local functions named Scale: low/A.cpp:9 low/B.cpp:2"
said="$(cat "$tree/said")"
expect_said check-helper-names.sh "$status" "$said" "$expected" "check-helper-names.sh named the one pair and nothing else"
