# tav_section_bench: a section of 1,000 entries from the router's go() to the
# first frame that shows its cards, offscreen, over a vault in memory.
find_package(benchmark REQUIRED)
qt_add_executable(tav_section_bench "${CMAKE_CURRENT_LIST_DIR}/tav_section_bench.cpp")
target_link_libraries(tav_section_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_section_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
