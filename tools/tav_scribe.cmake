# tav_scribe: what the document assistant reads in a pasted text (the
# recognisers' candidates and the classifier's schema), for review; with
# --intent or --analyses, the question router and the vault analyses.
find_package(nlohmann_json 3 REQUIRED)
qt_add_executable(tav_scribe "${CMAKE_CURRENT_LIST_DIR}/tav_scribe.cpp" "${CMAKE_CURRENT_LIST_DIR}/tav_scribe_analyses.cpp")
target_link_libraries(tav_scribe PRIVATE app Qt6::Core nlohmann_json::nlohmann_json)
set_target_properties(tav_scribe PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
