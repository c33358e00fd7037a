# tav_search: the vault search's results on queries read from standard input,
# for reviewing the ranking.
qt_add_executable(tav_search "${CMAKE_CURRENT_LIST_DIR}/tav_search.cpp")
target_link_libraries(tav_search PRIVATE app)
set_target_properties(tav_search PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
