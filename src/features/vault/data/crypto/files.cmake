list(APPEND APP_CPP
  features/vault/data/crypto/owner_key_material.h
  features/vault/data/crypto/vault_crypto_service.h features/vault/data/crypto/vault_crypto_service.cpp
)
