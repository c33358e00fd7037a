list(APPEND APP_CPP
  vaultdata/transport/assets_transport.h vaultdata/transport/assets_transport.cpp
  vaultdata/transport/http_assets_transport.h vaultdata/transport/http_assets_transport.cpp
)
