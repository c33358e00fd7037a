list(APPEND APP_CPP
  features/vault_detail/vault_detail_model.h features/vault_detail/vault_detail_model.cpp
)
list(APPEND APP_QML
  features/vault_detail/VaultDetailScreen.qml
)
