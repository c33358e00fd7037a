list(APPEND APP_CPP
  features/vault/vault_settings/vault_settings.h features/vault/vault_settings/vault_settings.cpp
)
list(APPEND APP_QML
  features/vault/vault_settings/VaultSettingsScreen.qml
)
