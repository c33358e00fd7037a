# tav_vault: one vault operation against the local services as the owner of a
# recovery phrase, for review. tav_vault_bench: how fast a new session reads
# 1,000 entries (built always, run by hand in the release preset).
add_library(tav_vault_tools STATIC
  "${CMAKE_CURRENT_LIST_DIR}/vault/vault_tools.h" "${CMAKE_CURRENT_LIST_DIR}/vault/vault_tools.cpp")
target_include_directories(tav_vault_tools PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(tav_vault_tools PUBLIC app tav_tool_support)

find_package(nlohmann_json 3 REQUIRED)
qt_add_executable(tav_vault "${CMAKE_CURRENT_LIST_DIR}/vault/tav_vault.cpp")
target_link_libraries(tav_vault PRIVATE tav_vault_tools nlohmann_json::nlohmann_json)
set_target_properties(tav_vault PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
# The tool binds the core that lies beside it.
if(TARGET vaultcore)
  add_dependencies(tav_vault vaultcore)
endif()

qt_add_executable(tav_vault_bench "${CMAKE_CURRENT_LIST_DIR}/vault/tav_vault_bench.cpp")
target_link_libraries(tav_vault_bench PRIVATE tav_vault_tools)
set_target_properties(tav_vault_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY "${TESTAVIA_BIN_DIR}"
  BUILD_RPATH "$ORIGIN/data/Testavia")
# It binds the core beside it and, without --env-file, starts the services beside it.
if(TARGET vaultcore)
  add_dependencies(tav_vault_bench vaultcore)
endif()
