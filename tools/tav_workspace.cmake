# tav_workspace: the vault workspace's logic on given input, for review
# (form, prefill, completeness, grid-columns, section-label, section-descriptor,
# quick-add-lines, relative, age, wheel, wizard).
find_package(nlohmann_json 3 REQUIRED)
qt_add_executable(tav_workspace "${CMAKE_CURRENT_LIST_DIR}/tav_workspace.cpp")
target_link_libraries(tav_workspace PRIVATE app tav_tool_support Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tav_workspace PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
