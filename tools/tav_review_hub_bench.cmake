# tav_review_hub_bench: the professional review page over 500 invitations,
# 5,000 comments and 200 log lines, offscreen: a store change to the derived
# lists, and the router's go() to the first frame that shows an invitation.
find_package(benchmark REQUIRED)
qt_add_executable(tav_review_hub_bench "${CMAKE_CURRENT_LIST_DIR}/tav_review_hub_bench.cpp")
target_link_libraries(tav_review_hub_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_review_hub_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
