# tav_profile: the merged owner profile of given sources, for review.
find_package(nlohmann_json 3 REQUIRED)
qt_add_executable(tav_profile "${CMAKE_CURRENT_LIST_DIR}/tav_profile.cpp")
target_link_libraries(tav_profile PRIVATE app Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tav_profile PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
