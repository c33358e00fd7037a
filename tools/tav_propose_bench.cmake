# tav_propose_bench: the scribe service's propose over ten-page documents in
# English, French and Arabic and over adversarial texts of 150,000
# characters: the worker's time, the whole call, and the longest stall of the
# calling thread's event loop while the worker reads.
find_package(benchmark REQUIRED)
qt_add_executable(tav_propose_bench "${CMAKE_CURRENT_LIST_DIR}/tav_propose_bench.cpp")
target_link_libraries(tav_propose_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Core)
set_target_properties(tav_propose_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
