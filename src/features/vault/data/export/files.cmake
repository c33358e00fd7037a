list(APPEND APP_CPP
  features/vault/data/export/export_primitives.h features/vault/data/export/export_primitives.cpp
  features/vault/data/export/vault_export_service.h features/vault/data/export/vault_export_service.cpp
  features/vault/data/export/encrypted_export_header.h features/vault/data/export/encrypted_export_header.cpp
  features/vault/data/export/export_file_saver.h features/vault/data/export/export_file_saver.cpp
)
list(APPEND APP_CPP
  features/vault/data/export/pellory_export.h features/vault/data/export/pellory_export.cpp
)
