# vq_test_shares(PROGRAM SHARDS COST): CTest knows the test program PROGRAM (a target) as SHARDS shares
# of its cases, <PROGRAM>/<k>of<SHARDS>, each one process that runs and reports every case of its
# share by name (GoogleTest's sharding). scripts/run-share.sh runs each: the share takes nothing else
# of GoogleTest's from the caller's environment (a filter exported for a focused run would otherwise
# leave it nothing to run, and pass), fails when it ran no case, and lists the cases it skipped in
# <build>/shares/ for ./test to name. COST ranks the shares for CTest (costlier first).
function(vq_test_shares program shards cost)
  foreach(shard RANGE 1 ${shards})
    math(EXPR index "${shard} - 1")
    set(share ${program}/${shard}of${shards})
    add_test(NAME ${share}
             COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-share.sh $<TARGET_FILE:${program}>
                     ${CMAKE_BINARY_DIR}/shares/${program}-${shard}of${shards})
    set_tests_properties(${share} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 600 COST ${cost})
  endforeach()
endfunction()

# vq_test_cases(PROGRAM COST): CTest also knows each case of the test program PROGRAM as a test of its
# own, labelled `case` (`ctest -L case -R DbOpen`), listed and run through scripts/run-case.sh, which
# takes none of GoogleTest's variables from the caller's environment. Each case of a table of cases is
# named by its table's name generator, never by its value's bytes.
function(vq_test_cases program cost)
  set_target_properties(${program} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run-case.sh)
  gtest_discover_tests(${program}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300 COST ${cost} LABELS case)
endfunction()
