list(APPEND APP_CPP
  features/vault/data/transport/assets_transport.h features/vault/data/transport/assets_transport.cpp
  features/vault/data/transport/http_assets_transport.h features/vault/data/transport/http_assets_transport.cpp
)
