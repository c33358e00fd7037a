# tav_scribe_bench: the document assistant's recognisers and classifier over a
# realistic mixed document and over adversarial texts of 100,000 and 150,000
# characters.
find_package(benchmark REQUIRED)
qt_add_executable(tav_scribe_bench "${CMAKE_CURRENT_LIST_DIR}/tav_scribe_bench.cpp")
target_link_libraries(tav_scribe_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Core)
set_target_properties(tav_scribe_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
