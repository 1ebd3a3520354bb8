#!/usr/bin/env bash
# The test of scripts/check-floors.sh (ctest runs it as CheckFloorsScript): a small tree of five
# folders, built with CMake, where the lowest takes in a header of the highest by a relative, an
# angle-bracket and a macro include, through a header only the higher one compiles, and takes in test
# support from a product file; two folders standing on the same one take in each other; and a folder
# takes in one listed below it that it does not stand on. The script must name exactly those, and let
# pass what is allowed: includes of the own folder and of those it stands on, directly or through
# another, test support in a test program (its own files or their objects, *_test_units) and what that
# test support takes in. It must refuse a build
# folder made from another checkout of the tree (whose files it would not see as the tree's) and a
# list where a folder stands on one not listed above it. Exit status 0 when it does.
#
#   scripts/check-floors-test.sh [BUILD_DIR]     (its compiler is taken, not tried again)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/script-test.sh"
mkdir -p "$tree/low" "$tree/high" "$tree/side" "$tree/peer" "$tree/top" "$tree/testsupport"

put "$tree/README.md" <<'EOF'
<!-- floors: begin -->
    low
    side   low
    peer   low
    high   low
    top    high
<!-- floors: end -->
EOF
put "$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(floors LANGUAGES CXX)
add_subdirectory(low)
add_subdirectory(high)
add_subdirectory(side)
add_subdirectory(peer)
add_subdirectory(top)
EOF
for folder in side peer top; do
    printf 'add_library(%s STATIC %s.cpp)\ntarget_include_directories(%s PUBLIC ${PROJECT_SOURCE_DIR})\n' \
        "$folder" "${folder^}" "$folder" >"$tree/$folder/CMakeLists.txt"
done
put "$tree/low/CMakeLists.txt" <<'EOF'
add_library(low STATIC Low.cpp Relative.cpp Angle.cpp Macro.cpp Support.cpp)
target_include_directories(low PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(low_tests Low_test.cpp)
target_include_directories(low_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_library(low_test_units OBJECT Units_test.cpp)
target_include_directories(low_test_units PRIVATE ${PROJECT_SOURCE_DIR})
EOF
put "$tree/high/CMakeLists.txt" <<'EOF'
add_library(high STATIC High.cpp User.cpp Wide.cpp)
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
# A test program's files compiled as objects of their own take in test support as the program does.
printf '#include "testsupport/Rig.h"\nint Units() { return Rig(); }\n' >"$tree/low/Units_test.cpp"
printf '#pragma once\n#include "low/Low.h"\ninline int High() { return Low() + 1; }\n' >"$tree/high/High.h"
printf '#include "high/High.h"\nint HighUse() { return High(); }\n' >"$tree/high/High.cpp"
printf '#include "low/Pulls.h"\nint UserUse() { return Pulls(); }\n' >"$tree/high/User.cpp"
printf '#pragma once\n#include "high/High.h"\ninline int Rig() { return High(); }\n' >"$tree/testsupport/Rig.h"
printf '#pragma once\ninline int Fake() { return 0; }\n' >"$tree/testsupport/Fake.h"
# Two folders standing on the same one, each taking in the other.
printf '#pragma once\nint Side();\n' >"$tree/side/Side.h"
printf '#include "side/Side.h"\n#include "peer/Peer.h"\nint Side() { return Peer(); }\n' >"$tree/side/Side.cpp"
printf '#pragma once\nint Peer();\n' >"$tree/peer/Peer.h"
printf '#include "peer/Peer.h"\n#include "side/Side.h"\nint Peer() { return 1; }\nint Both() { return Side(); }\n' \
    >"$tree/peer/Peer.cpp"
# A folder listed above one it does not stand on.
printf '#include "side/Side.h"\nint WideUse() { return Side(); }\n' >"$tree/high/Wide.cpp"
# Through the folder it stands on, the one below that.
printf '#include "high/High.h"\n#include "low/Low.h"\nint Top() { return High() + Low(); }\n' >"$tree/top/Top.cpp"

# configure SOURCE BUILD [COMPILER_FOLDER]: a build folder of SOURCE, which takes the compiler a build
# folder found before (its CMakeFiles/<version>/) where one is given, as a configure trying the compiler
# again would find it, only seconds later. Its rules print nothing: the test reads what the compiler
# wrote, not what make said.
configure() {
    if [ -n "${3:-}" ] && [ -d "$3" ]; then
        mkdir -p "$2/CMakeFiles" && cp -r "$3" "$2/CMakeFiles/"
    fi
    cmake -S "$1" -B "$2" -G "Unix Makefiles" -DCMAKE_RULE_MESSAGES=OFF >"$tree/configure.log" 2>&1 ||
        { cat "$tree/configure.log"; exit 1; }
}
# The compiler of the build folder given (ctest gives the project's), if any.
found=""
if [ -n "${1:-}" ]; then
    found="$(find "$1/CMakeFiles" -maxdepth 1 -name '[0-9]*' -type d | head -1)"
fi
configure "$tree" "$tree/build" "$found"
cmake --build "$tree/build" --parallel "$(nproc)" >"$tree/build.log" 2>&1 || { cat "$tree/build.log"; exit 1; }

status=0
"$here/check-floors.sh" --root "$tree" "$tree/build" 2>"$tree/said" || status=$?
expected="high/Wide.cpp (high/): takes in side/Side.h, and high/ does not stand on side/
low/Angle.cpp (low/): takes in high/High.h, and low/ does not stand on high/
low/Macro.cpp (low/): takes in high/High.h, and low/ does not stand on high/
low/Pulls.h (low/): takes in high/High.h, and low/ does not stand on high/
low/Relative.cpp (low/): takes in high/High.h, and low/ does not stand on high/
low/Support.cpp (low/): takes in testsupport/Fake.h: test support in a product file
peer/Peer.cpp (peer/): takes in side/Side.h, and peer/ does not stand on side/
side/Side.cpp (side/): takes in peer/Peer.h, and side/ does not stand on peer/"
said="$(sort "$tree/said")"
expect_said check-floors.sh "$status" "$said" "$expected" "check-floors.sh named the eight crossings and nothing else"

# Another checkout of the same tree, configured: its files are not this tree's. (Refused before a file is
# read, so it is not built: built, it would only be refused the same way.)
mkdir "$tree/copy"
cp -r "$tree/README.md" "$tree/CMakeLists.txt" "$tree/low" "$tree/high" "$tree/side" "$tree/peer" "$tree/top" \
    "$tree/testsupport" "$tree/copy/"
configure "$tree/copy" "$tree/copy/build" "$(find "$tree/build/CMakeFiles" -maxdepth 1 -name '[0-9]*' -type d | head -1)"
status=0
"$here/check-floors.sh" --root "$tree" "$tree/copy/build" 2>"$tree/said" || status=$?
expect_said check-floors.sh "$status" "$(cat "$tree/said")" \
    "check-floors: $tree/copy/build was made from $tree/copy, not from $tree" \
    "check-floors.sh refused a build folder made from another checkout"

# A folder standing on one listed below it: the list itself is refused.
sed -i 's/^    side   low$/    side   peer/' "$tree/copy/README.md"
status=0
"$here/check-floors.sh" --root "$tree/copy" "$tree/copy/build" 2>"$tree/said" || status=$?
expect_said check-floors.sh "$status" "$(grep README.md "$tree/said")" \
    "README.md: side/ stands on peer/, which is not listed above it" \
    "check-floors.sh refused a folder standing on one not listed above it"
