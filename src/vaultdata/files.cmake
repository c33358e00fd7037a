list(APPEND APP_CPP
  vaultdata/vault_scope.h vaultdata/vault_scope.cpp
  vaultdata/section_labels.h vaultdata/section_labels.cpp
  vaultdata/vault_context.h vaultdata/vault_context.cpp
  vaultdata/models.h vaultdata/models.cpp
  vaultdata/entry_schema.h vaultdata/entry_schema.cpp
  vaultdata/entry_schemas.h vaultdata/entry_schemas.cpp
  vaultdata/catalogue_json.h vaultdata/catalogue_json.cpp
  vaultdata/entry_schema_i18n.h vaultdata/entry_schema_i18n.cpp
  vaultdata/health_score.h vaultdata/health_score.cpp
  vaultdata/vault_search.h vaultdata/vault_search.cpp
  vaultdata/vault_repository.h vaultdata/vault_repository.cpp
  vaultdata/crypto_vault_repository.h vaultdata/crypto_vault_repository.cpp
  vaultdata/vault_write_journal.h vaultdata/vault_write_journal.cpp
)
list(APPEND APP_RESOURCES
  vaultdata/entry_catalogue.json
)
