list(APPEND APP_CPP
  app/app_scope.h app/app_scope.cpp
  app/locale_config.h app/locale_config.cpp
  app/preferences.h app/preferences.cpp
  app/prefs_qml.h app/prefs_qml.cpp
  app/startup.h app/startup.cpp
)
list(APPEND APP_QML
  app/Main.qml
)
