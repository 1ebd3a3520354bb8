#!/usr/bin/env bash
# The test of scripts/check-floors.sh (ctest runs it as CheckFloorsScript): a small tree of two
# floors, built with CMake, where a lower floor takes in a header of the higher one by a relative, an
# angle-bracket and a macro include, through a header only the higher floor compiles, and takes in test
# support from a product file. The script must name exactly those five, and let pass what is allowed:
# includes of the own floor and below, test support in a test program and what that test support
# takes in. Exit status 0 when it does.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
mkdir -p "$tree/low" "$tree/high" "$tree/testsupport"

cat >"$tree/README.md" <<'EOF'
<!-- floors: begin -->
    1  low
    2  high
<!-- floors: end -->
EOF
cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(floors LANGUAGES CXX)
add_subdirectory(low)
add_subdirectory(high)
EOF
cat >"$tree/low/CMakeLists.txt" <<'EOF'
add_library(low STATIC Low.cpp Relative.cpp Angle.cpp Macro.cpp Support.cpp)
target_include_directories(low PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(low_tests Low_test.cpp)
target_include_directories(low_tests PRIVATE ${PROJECT_SOURCE_DIR})
EOF
cat >"$tree/high/CMakeLists.txt" <<'EOF'
add_library(high STATIC High.cpp User.cpp)
target_include_directories(high PUBLIC ${PROJECT_SOURCE_DIR})
EOF

printf '#pragma once\ninline int Low() { return 1; }\n' >"$tree/low/Low.h"
printf '#include "low/Low.h"\nint LowUse() { return Low(); }\n' >"$tree/low/Low.cpp"
printf '#include "../high/High.h"\nint RelativeUse() { return High(); }\n' >"$tree/low/Relative.cpp"
printf '#include <high/High.h>\nint AngleUse() { return High(); }\n' >"$tree/low/Angle.cpp"
printf '#define HIGH_HEADER "high/High.h"\n#include HIGH_HEADER\nint MacroUse() { return High(); }\n' \
    >"$tree/low/Macro.cpp"
printf '#include "testsupport/Fake.h"\nint SupportUse() { return Fake(); }\n' >"$tree/low/Support.cpp"
# A lower header only the higher floor compiles: no unit of its own floor shows what it takes in.
printf '#pragma once\n#include "../high/High.h"\ninline int Pulls() { return High(); }\n' >"$tree/low/Pulls.h"
printf '#include "low/Low.h"\n#include "testsupport/Rig.h"\nint main() { return Low() + Rig(); }\n' \
    >"$tree/low/Low_test.cpp"
printf '#pragma once\n#include "low/Low.h"\ninline int High() { return Low() + 1; }\n' >"$tree/high/High.h"
printf '#include "high/High.h"\nint HighUse() { return High(); }\n' >"$tree/high/High.cpp"
printf '#include "low/Pulls.h"\nint UserUse() { return Pulls(); }\n' >"$tree/high/User.cpp"
printf '#pragma once\n#include "high/High.h"\ninline int Rig() { return High(); }\n' >"$tree/testsupport/Rig.h"
printf '#pragma once\ninline int Fake() { return 0; }\n' >"$tree/testsupport/Fake.h"

cmake -S "$tree" -B "$tree/build" -G "Unix Makefiles" >"$tree/configure.log" 2>&1 ||
    { cat "$tree/configure.log"; exit 1; }
cmake --build "$tree/build" >"$tree/build.log" 2>&1 || { cat "$tree/build.log"; exit 1; }

status=0
"$here/check-floors.sh" --root "$tree" "$tree/build" 2>"$tree/said" || status=$?
expected="low/Angle.cpp (floor 1, low/): takes in high/High.h (floor 2, high/)
low/Macro.cpp (floor 1, low/): takes in high/High.h (floor 2, high/)
low/Pulls.h (floor 1, low/): takes in high/High.h (floor 2, high/)
low/Relative.cpp (floor 1, low/): takes in high/High.h (floor 2, high/)
low/Support.cpp (low/): takes in testsupport/Fake.h: test support in a product file"
said="$(sort "$tree/said")"
expect_said check-floors.sh "$status" "$said" "$expected" "check-floors.sh named the five crossings and nothing else"
