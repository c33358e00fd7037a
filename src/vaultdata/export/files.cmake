list(APPEND APP_CPP
  vaultdata/export/export_primitives.h vaultdata/export/export_primitives.cpp
  vaultdata/export/vault_export_service.h vaultdata/export/vault_export_service.cpp
  vaultdata/export/encrypted_export_header.h vaultdata/export/encrypted_export_header.cpp
  vaultdata/export/export_file_saver.h vaultdata/export/export_file_saver.cpp
)
