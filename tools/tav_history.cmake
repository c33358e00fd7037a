# tav_history: the vault history's day groups and rows for given entries, for review.
find_package(nlohmann_json 3 REQUIRED)
qt_add_executable(tav_history "${CMAKE_CURRENT_LIST_DIR}/tav_history.cpp")
target_link_libraries(tav_history PRIVATE app tav_tool_support Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tav_history PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
