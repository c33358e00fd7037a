# Checks that libvaultcore exports exactly the fifteen functions of its ABI.
set(expected
  vaultcore_bytes_new vaultcore_bytes_resize vaultcore_dispatch_async vaultcore_dispatch_sync
  vaultcore_free_sync_result vaultcore_init_runtime_api vaultcore_interface_hash
  vaultcore_release_handle_master_secret vaultcore_release_handle_stream_opener
  vaultcore_release_handle_stream_sealer vaultcore_retain_handle_master_secret
  vaultcore_retain_handle_stream_opener vaultcore_retain_handle_stream_sealer
  vaultcore_shutdown_callback vaultcore_store_post_object)
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ [TtWw] [^\n]+" lines "${out}")
set(found)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]+ [TtWw] " "" name "${line}")
  # Sanitizer runtimes (when linked in) export their own interceptors.
  if(name MATCHES "^(_init|_fini)$" OR name MATCHES "^__(asan|ubsan|sanitizer|lsan|interceptor)" )
    continue()
  endif()
  if(name MATCHES "^vaultcore_")
    list(APPEND found "${name}")
  else()
    list(APPEND unexpected "${name}")
  endif()
endforeach()
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exports differ.\n expected: ${expected}\n found: ${found}")
endif()
if(unexpected)
  message(FATAL_ERROR "unexpected exported symbols: ${unexpected}")
endif()
message(STATUS "libvaultcore exports exactly the 15 ABI functions")
