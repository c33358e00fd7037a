list(APPEND APP_CPP
  platform/preference_store.h platform/preference_store.cpp
  platform/file_dialogs.h platform/file_dialogs.cpp
)
