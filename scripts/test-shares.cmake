# The Japanese twins. Every test pins its language and time zone itself (the test programs in their
# common main, the fuzz replays in FuzzSupport::Initialize), and one that does not fails under another:
# most tests are known twice, the second time as <name>/ja, run under LANG=ja_JP.UTF-8,
# LC_ALL=ja_JP.UTF-8 and TZ=Asia/Tokyo and labelled `ja`. ./test runs both in one ctest run, so the twins
# take the processors the real program's runs leave waiting on the line (a second pass after the first
# added its own start and its own longest test to the wall). Left out: the cases one by one, and the
# shares of the programs that start the whole program (ENGLISH_ONLY), most of the suite's time.
set(VQ_JAPANESE LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 TZ=Asia/Tokyo)

# vq_add_test(NAME COMMAND ARGUMENT... [ENVIRONMENT VARIABLE=VALUE...] [TIMEOUT SECONDS] [COST COST]
#             [ENGLISH_ONLY]): the test, and its Japanese twin unless ENGLISH_ONLY.
function(vq_add_test name)
  cmake_parse_arguments(T "ENGLISH_ONLY" "TIMEOUT;COST" "COMMAND;ENVIRONMENT" ${ARGN})
  set(properties)
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_COST)
    list(APPEND properties COST ${T_COST})
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  if(T_ENVIRONMENT OR properties)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}" ${properties})
  endif()
  if(NOT T_ENGLISH_ONLY)
    add_test(NAME ${name}/ja COMMAND ${T_COMMAND})
    set_tests_properties(${name}/ja PROPERTIES ENVIRONMENT "${T_ENVIRONMENT};${VQ_JAPANESE}" LABELS ja ${properties})
  endif()
endfunction()

# vq_test_shares(PROGRAM SHARDS COST [ENGLISH_ONLY]): CTest knows the test program PROGRAM (a target) as
# SHARDS shares of its cases, <PROGRAM>/<k>of<SHARDS>, each one process that runs and reports every case
# of its share by name (GoogleTest's sharding), and each with its Japanese twin unless ENGLISH_ONLY.
# scripts/run-share.sh runs each: the share takes nothing else of GoogleTest's from the caller's
# environment (a filter exported for a focused run would otherwise leave it nothing to run, and pass),
# fails when it ran no case, and lists the cases it skipped in <build>/shares/ for ./test to name. COST
# ranks the shares for CTest (costlier first).
function(vq_test_shares program shards cost)
  cmake_parse_arguments(S "ENGLISH_ONLY" "" "" ${ARGN})
  set(languages "")
  if(NOT S_ENGLISH_ONLY)
    list(APPEND languages ja)
  endif()
  foreach(shard RANGE 1 ${shards})
    math(EXPR index "${shard} - 1")
    set(share ${program}/${shard}of${shards})
    set(report ${CMAKE_BINARY_DIR}/shares/${program}-${shard}of${shards})
    set(environment QT_QPA_PLATFORM=offscreen GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    add_test(NAME ${share} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-share.sh $<TARGET_FILE:${program}> ${report})
    set_tests_properties(${share} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 COST ${cost})
    foreach(language ${languages})
      add_test(NAME ${share}/${language}
               COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-share.sh $<TARGET_FILE:${program}> ${report}-${language})
      set_tests_properties(${share}/${language} PROPERTIES ENVIRONMENT "${environment};${VQ_JAPANESE}"
                           LABELS ${language} TIMEOUT 600 COST ${cost})
    endforeach()
  endforeach()
endfunction()

# vq_test_cases(PROGRAM COST): CTest also knows each case of the test program PROGRAM as a test of its
# own, labelled `case` (`ctest -L case -R DbOpen`), listed and run through scripts/run-case.sh, which
# takes none of GoogleTest's variables from the caller's environment. Each case of a table of cases is
# named by its table's name generator, never by its value's bytes. A program the build makes is listed
# once it is linked, beside the build's other steps; listed when ctest starts, every program would be
# listed one after another before the first test (seconds on a loaded machine). A program the build
# does not make is listed when ctest starts.
function(vq_test_cases program cost)
  set_target_properties(${program} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-case.sh)
  get_target_property(imported ${program} IMPORTED)
  set(listed POST_BUILD)
  if(imported)
    set(listed PRE_TEST)
  endif()
  gtest_discover_tests(${program}
    NO_PRETTY_VALUES
    DISCOVERY_MODE ${listed}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 COST ${cost} LABELS case)
endfunction()
