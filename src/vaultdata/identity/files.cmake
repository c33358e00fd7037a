# The identity entry and what is derived from it, which several features read.
list(APPEND APP_CPP
  vaultdata/identity/my_identity.h vaultdata/identity/my_identity.cpp
  vaultdata/identity/my_identity_providers.h vaultdata/identity/my_identity_providers.cpp
)
