# The attachment pipeline's speed and memory against the local services; never
# run by ctest (use the release preset).
qt_add_executable(tav_attachment_bench tav_attachment_bench.cpp)
target_link_libraries(tav_attachment_bench PRIVATE app tav_tool_support)
set_target_properties(tav_attachment_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
if(TARGET vaultcore)
  add_dependencies(tav_attachment_bench vaultcore)
endif()
if(EXISTS "${CMAKE_SOURCE_DIR}/emulator/CMakeLists.txt")
  add_dependencies(tav_attachment_bench testavia_services)
endif()
