# tav_editor_bench: the entry editor of the largest form (the legal document,
# 80 fields) from the router's go() to its first frame, offscreen, over a
# vault in memory.
find_package(benchmark REQUIRED)
qt_add_executable(tav_editor_bench "${CMAKE_CURRENT_LIST_DIR}/tav_editor_bench.cpp")
target_link_libraries(tav_editor_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_editor_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
