qt_add_executable(tav_routes tav_routes.cpp)
target_link_libraries(tav_routes PRIVATE app)
set_target_properties(tav_routes PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
