# tav_wheel_art: draws the wheel artworks in assets/vault/ from the wheel's
# proportions and badge tables (run by hand; the results are committed).
find_package(Qt6 REQUIRED COMPONENTS Svg)
qt_add_executable(tav_wheel_art "${CMAKE_CURRENT_LIST_DIR}/tav_wheel_art.cpp")
target_link_libraries(tav_wheel_art PRIVATE app tav_tool_support Qt6::Gui Qt6::Svg)
set_target_properties(tav_wheel_art PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
