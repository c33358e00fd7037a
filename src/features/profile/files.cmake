list(APPEND APP_CPP
  features/profile/profile_page.h features/profile/profile_page.cpp
  features/profile/profile_code.h features/profile/profile_code.cpp
  features/profile/profile_scope.h features/profile/profile_scope.cpp
  features/profile/profile_edit_page.h features/profile/profile_edit_page.cpp
)
list(APPEND APP_QML
  features/profile/ProfileScreen.qml
  features/profile/ProfileEditScreen.qml
)
