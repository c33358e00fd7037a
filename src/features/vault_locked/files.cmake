list(APPEND APP_QML
  features/vault_locked/VaultGate.qml
  features/vault_locked/VaultLockedView.qml
)
