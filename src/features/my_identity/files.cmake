list(APPEND APP_CPP
  features/my_identity/my_identity_page.h features/my_identity/my_identity_page.cpp
)
list(APPEND APP_QML
  features/my_identity/MyIdentityScreen.qml
)
