list(APPEND APP_CPP
  features/vault/my_identity/my_identity.h features/vault/my_identity/my_identity.cpp
  features/vault/my_identity/my_identity_providers.h features/vault/my_identity/my_identity_providers.cpp
)
list(APPEND APP_CPP
  features/vault/my_identity/my_identity_page.h features/vault/my_identity/my_identity_page.cpp
)
list(APPEND APP_QML
  features/vault/my_identity/MyIdentityScreen.qml
)
