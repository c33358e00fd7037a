# tav_picker_bench: the recipient picker of the add-item sheet over 1,000
# business recipients and 1,000 invitations; never run by ctest.
find_package(benchmark REQUIRED)
qt_add_executable(tav_picker_bench "${CMAKE_CURRENT_LIST_DIR}/tav_picker_bench.cpp")
target_link_libraries(tav_picker_bench PRIVATE app tav_tool_support benchmark::benchmark)
set_target_properties(tav_picker_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
