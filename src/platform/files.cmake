list(APPEND APP_CPP
  platform/host_channel.h
  platform/preference_store.h platform/preference_store.cpp
  platform/stored_object.h platform/stored_object.cpp
  platform/device_key.h platform/device_key.cpp
  platform/file_dialogs.h platform/file_dialogs.cpp
  platform/private_files.h platform/private_files.cpp
)
