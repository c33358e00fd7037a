# tav_sse: the notification stream's decoder over standard input. tav_notify:
# the notification service as the owner of a recovery phrase, for review.
# tav_notify_bench: the decoder's and the stream's speed (built always, run by
# hand in the release preset).
qt_add_executable(tav_sse "${CMAKE_CURRENT_LIST_DIR}/notifications/tav_sse.cpp")
target_link_libraries(tav_sse PRIVATE app tav_tool_support)
set_target_properties(tav_sse PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")

qt_add_executable(tav_notify "${CMAKE_CURRENT_LIST_DIR}/notifications/tav_notify.cpp")
target_link_libraries(tav_notify PRIVATE tav_vault_tools)
set_target_properties(tav_notify PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
if(TARGET vaultcore)
  add_dependencies(tav_notify vaultcore)
endif()

qt_add_executable(tav_notify_bench "${CMAKE_CURRENT_LIST_DIR}/notifications/tav_notify_bench.cpp")
target_link_libraries(tav_notify_bench PRIVATE app tav_tool_support)
set_target_properties(tav_notify_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
if(EXISTS "${CMAKE_SOURCE_DIR}/emulator/CMakeLists.txt")
  add_dependencies(tav_notify_bench testavia_services)
endif()
