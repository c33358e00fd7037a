# tav_portrait_art: draws the demonstration concierges' portraits in
# assets/concierge/portraits/ from one SVG template (run by hand; the results
# are committed and served by the local services).
find_package(Qt6 REQUIRED COMPONENTS Svg)
qt_add_executable(tav_portrait_art "${CMAKE_CURRENT_LIST_DIR}/tav_portrait_art.cpp")
target_link_libraries(tav_portrait_art PRIVATE app tav_tool_support Qt6::Gui Qt6::Svg)
set_target_properties(tav_portrait_art PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
