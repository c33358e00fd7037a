# tav_search_bench: one keystroke over an index of 10,000 places, from the
# results panel's settle timer to its rows showing the new results, and the
# search alone.
find_package(benchmark REQUIRED)
qt_add_executable(tav_search_bench "${CMAKE_CURRENT_LIST_DIR}/tav_search_bench.cpp")
target_link_libraries(tav_search_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_search_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
