list(APPEND APP_CPP
  features/vault/data/models.h features/vault/data/models.cpp
  features/vault/data/entry_schema.h features/vault/data/entry_schema.cpp
  features/vault/data/entry_schemas.h features/vault/data/entry_schemas.cpp
  features/vault/data/entry_schema_i18n.h features/vault/data/entry_schema_i18n.cpp
  features/vault/data/health_score.h features/vault/data/health_score.cpp
  features/vault/data/vault_search.h features/vault/data/vault_search.cpp
  features/vault/data/vault_repository.h features/vault/data/vault_repository.cpp
  features/vault/data/crypto_vault_repository.h features/vault/data/crypto_vault_repository.cpp
  features/vault/data/vault_write_journal.h features/vault/data/vault_write_journal.cpp
)
list(APPEND APP_RESOURCES
  features/vault/data/entry_catalogue.json
)
