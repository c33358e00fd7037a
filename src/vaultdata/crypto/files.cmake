list(APPEND APP_CPP
  vaultdata/crypto/vault_crypto_service.h vaultdata/crypto/vault_crypto_service.cpp
)
