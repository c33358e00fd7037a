list(APPEND APP_CPP
  features/vault_export/export_vault_model.h features/vault_export/export_vault_model.cpp
)
list(APPEND APP_QML
  features/vault_export/ExportVaultScreen.qml
  features/vault_export/ExportFormatButton.qml
  features/vault_export/ExportPassphraseDialog.qml
)
