list(APPEND APP_CPP
  features/vault/detail/vault_detail_model.h features/vault/detail/vault_detail_model.cpp
)
list(APPEND APP_QML
  features/vault/detail/VaultDetailScreen.qml
)
