# tav_preview_bench: the legacy preview's estate over a vault in memory of
# 1,000 entries, from one change of the vault to the new estate.
find_package(benchmark REQUIRED)
qt_add_executable(tav_preview_bench "${CMAKE_CURRENT_LIST_DIR}/tav_preview_bench.cpp")
target_link_libraries(tav_preview_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui)
set_target_properties(tav_preview_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
