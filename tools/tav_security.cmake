qt_add_executable(tav_security tav_security.cpp)
target_link_libraries(tav_security PRIVATE app tav_tool_support)
set_target_properties(tav_security PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
