# tav_search_bench: the vault search per query over the catalogues' index and
# over 10,000 places (median and 99th percentile), and building the index.
find_package(benchmark REQUIRED)
qt_add_executable(tav_search_bench "${CMAKE_CURRENT_LIST_DIR}/tav_search_bench.cpp")
target_link_libraries(tav_search_bench PRIVATE app benchmark::benchmark Qt6::Core)
set_target_properties(tav_search_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
