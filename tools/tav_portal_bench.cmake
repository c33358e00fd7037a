# tav_portal_bench: the reviewer portal's reviewing view over 10,000 stored
# entries, 2,000 of them in scope, and 1,000 comments of the invitation: a store
# change to the derived view, and "Post comment" to the frame that shows it.
find_package(benchmark REQUIRED)
qt_add_executable(tav_portal_bench "${CMAKE_CURRENT_LIST_DIR}/tav_portal_bench.cpp")
target_link_libraries(tav_portal_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_portal_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
