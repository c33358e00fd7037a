list(APPEND APP_CPP
  vaultdata/attachments/byte_source.h vaultdata/attachments/byte_source.cpp
  vaultdata/attachments/attachment_pipeline.h vaultdata/attachments/attachment_pipeline.cpp
)
