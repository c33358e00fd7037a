qt_add_executable(tav_walkthrough tav_walkthrough.cpp)
target_link_libraries(tav_walkthrough PRIVATE app tav_tool_support)
set_target_properties(tav_walkthrough PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
