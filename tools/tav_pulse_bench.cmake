# tav_pulse_bench: the frames the walkthrough's guided mode draws while its
# spotlight pulses around the portal, offscreen at 1280x900.
find_package(benchmark REQUIRED)
qt_add_executable(tav_pulse_bench "${CMAKE_CURRENT_LIST_DIR}/tav_pulse_bench.cpp")
target_link_libraries(tav_pulse_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_pulse_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
