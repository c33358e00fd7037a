# tav_catalogue --json: the vault catalogue as JSON, for review; --wizards: the
# business wizard catalogue.
qt_add_executable(tav_catalogue "${CMAKE_CURRENT_LIST_DIR}/tav_catalogue.cpp")
target_link_libraries(tav_catalogue PRIVATE app Qt6::Core)
set_target_properties(tav_catalogue PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
