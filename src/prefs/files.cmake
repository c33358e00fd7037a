list(APPEND APP_CPP
  prefs/preferences.h prefs/preferences.cpp
)
