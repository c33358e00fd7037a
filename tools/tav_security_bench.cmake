# tav_security_bench: the security course's pages, offscreen on the software
# backend at 1280x900: the overview from Navigator.open to its first frame,
# and a chapter's "Next" from the tap to the next chapter's first frame.
find_package(benchmark REQUIRED)
qt_add_executable(tav_security_bench "${CMAKE_CURRENT_LIST_DIR}/tav_security_bench.cpp")
target_link_libraries(tav_security_bench PRIVATE app tav_tool_support benchmark::benchmark Qt6::Gui Qt6::Quick)
set_target_properties(tav_security_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
