list(APPEND APP_CPP
  platform/secret_display/clipboard.h platform/secret_display/clipboard.cpp
  platform/secret_display/secret_clipboard.h platform/secret_display/secret_clipboard.cpp
  platform/secret_display/app_lifecycle.h platform/secret_display/app_lifecycle.cpp
  platform/secret_display/screen_protection.h platform/secret_display/screen_protection.cpp
  platform/secret_display/secret_display_qml.h platform/secret_display/secret_display_qml.cpp
)
list(APPEND APP_QML
  platform/secret_display/SecretScreen.qml
)
