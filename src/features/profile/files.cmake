list(APPEND APP_CPP
  features/profile/profile_page.h features/profile/profile_page.cpp
)
list(APPEND APP_QML
  features/profile/ProfileScreen.qml
)
