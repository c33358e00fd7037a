# tav_startup_bench: start-up time and idle memory of testavia_app against
# tav_bare_window, a plain Qt Quick window built beside it.
qt_add_executable(tav_bare_window "${CMAKE_CURRENT_LIST_DIR}/tav_bare_window.cpp")
# Only the header of the probe's line from the application's sources.
target_include_directories(tav_bare_window PRIVATE "${CMAKE_SOURCE_DIR}/src")
target_link_libraries(tav_bare_window PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
set_target_properties(tav_bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}")

qt_add_executable(tav_startup_bench "${CMAKE_CURRENT_LIST_DIR}/tav_startup_bench.cpp")
target_include_directories(tav_startup_bench PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tav_startup_bench PRIVATE Qt6::Core)
set_target_properties(tav_startup_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}")
# The native core and the local services are defined elsewhere in the tree;
# the names are resolved at generation.
add_dependencies(tav_startup_bench tav_bare_window testavia_app vaultcore testavia_services)
