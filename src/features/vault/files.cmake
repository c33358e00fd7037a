list(APPEND APP_CPP
  features/vault/vault_scope.h features/vault/vault_scope.cpp
)
