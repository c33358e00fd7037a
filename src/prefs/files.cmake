list(APPEND APP_CPP
  prefs/preferences.h prefs/preferences.cpp
  prefs/sealed_value.h prefs/sealed_value.cpp
  prefs/prefs_qml.h prefs/prefs_qml.cpp
)
