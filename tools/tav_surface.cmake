qt_add_executable(tav_surface tav_surface.cpp)
target_link_libraries(tav_surface PRIVATE app tav_tool_support)
set_target_properties(tav_surface PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
