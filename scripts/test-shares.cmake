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
