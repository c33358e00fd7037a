# The native core bindings. The core's C header gives the exports' types and
# constants; the core itself is opened at run time, never linked.
include_directories("${CMAKE_SOURCE_DIR}/vaultcore/include")

list(APPEND APP_CPP
  bindings/core_errors.h
  bindings/core_types.h bindings/core_types.cpp
  bindings/core_library.h bindings/core_library.cpp
  bindings/core_wire.h bindings/core_wire.cpp
  bindings/core_codec.h bindings/core_codec.cpp
  bindings/reply_channels.h bindings/reply_channels.cpp
  bindings/core_handles.h bindings/core_handles.cpp
  bindings/core_lib_api.h
  bindings/core_lib_api_impl.h bindings/core_lib_api_impl.cpp
  bindings/core_lib.h bindings/core_lib.cpp
  bindings/core_onboarding.h bindings/core_onboarding.cpp
  bindings/core_primitives.h bindings/core_primitives.cpp
  bindings/core_vault.h bindings/core_vault.cpp
  bindings/core_updater.h bindings/core_updater.cpp
  bindings/core_startup.h bindings/core_startup.cpp
)
