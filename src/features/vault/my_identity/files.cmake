list(APPEND APP_CPP
  features/vault/my_identity/my_identity.h features/vault/my_identity/my_identity.cpp
)
