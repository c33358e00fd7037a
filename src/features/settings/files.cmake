list(APPEND APP_CPP
  features/settings/settings_hub.h features/settings/settings_hub.cpp
  features/settings/language_choices.h features/settings/language_choices.cpp
)
list(APPEND APP_QML
  features/settings/SettingsScreen.qml
  features/settings/LanguageScreen.qml
)
