# tav_dashboard_bench: the dashboard over 1,000 entries, offscreen, behind the
# real repository against the local services (or in memory): a create() to
# the first frame with the new count, the re-derivation after one change and
# the resident memory.
find_package(benchmark REQUIRED)
qt_add_executable(tav_dashboard_bench "${CMAKE_CURRENT_LIST_DIR}/tav_dashboard_bench.cpp")
target_link_libraries(tav_dashboard_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_dashboard_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
if(TARGET vaultcore)
  add_dependencies(tav_dashboard_bench vaultcore)
endif()
if(EXISTS "${CMAKE_SOURCE_DIR}/emulator/CMakeLists.txt")
  add_dependencies(tav_dashboard_bench testavia_services)
endif()
