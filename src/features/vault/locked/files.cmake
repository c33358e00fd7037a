list(APPEND APP_QML
  features/vault/locked/VaultGate.qml
  features/vault/locked/VaultLockedView.qml
)
