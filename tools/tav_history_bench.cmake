# tav_history_bench: the vault history's derivation and day groups of 10,000
# entries, and "/en/history" with 1,000 entries from the router's go() to the
# first frame that shows its rows, offscreen, over a vault in memory.
find_package(benchmark REQUIRED)
qt_add_executable(tav_history_bench "${CMAKE_CURRENT_LIST_DIR}/tav_history_bench.cpp")
target_link_libraries(tav_history_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_history_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
