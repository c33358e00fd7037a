# tav_quick_add_bench: the quick-add page's line count per keystroke over a
# pasted list of 10,000 lines, and one commit of 10,000 lines into a store
# already holding 10,000 records, offscreen.
find_package(benchmark REQUIRED)
qt_add_executable(tav_quick_add_bench "${CMAKE_CURRENT_LIST_DIR}/tav_quick_add_bench.cpp")
target_link_libraries(tav_quick_add_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick Qt6::Test)
set_target_properties(tav_quick_add_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
