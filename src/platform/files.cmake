list(APPEND APP_CPP
  platform/preference_store.h platform/preference_store.cpp
)
