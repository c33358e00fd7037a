list(APPEND APP_CPP
  features/vault/data/attachments/byte_source.h features/vault/data/attachments/byte_source.cpp
  features/vault/data/attachments/attachment_pipeline.h features/vault/data/attachments/attachment_pipeline.cpp
)
