list(APPEND APP_CPP
  features/vault_settings/vault_settings.h features/vault_settings/vault_settings.cpp
)
list(APPEND APP_QML
  features/vault_settings/VaultSettingsScreen.qml
)
