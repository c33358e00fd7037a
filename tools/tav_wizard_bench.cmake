# tav_wizard_bench: keystrokes into an inline field of a business wizard with a
# large draft beside a large preference file; never run by ctest.
find_package(benchmark REQUIRED)
qt_add_executable(tav_wizard_bench "${CMAKE_CURRENT_LIST_DIR}/tav_wizard_bench.cpp")
target_link_libraries(tav_wizard_bench PRIVATE app tav_tool_support benchmark::benchmark)
set_target_properties(tav_wizard_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
