# The customer-surface store's load and change times on a large document; never
# run by ctest.
find_package(benchmark REQUIRED)
qt_add_executable(tav_surface_bench tav_surface_bench.cpp)
target_link_libraries(tav_surface_bench PRIVATE app tav_tool_support benchmark::benchmark)
set_target_properties(tav_surface_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
