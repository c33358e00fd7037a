list(APPEND APP_CPP
  features/auth/auth_scope.h features/auth/auth_scope.cpp
  features/auth/sign_in_controller.h features/auth/sign_in_controller.cpp
  features/auth/session_qml.h features/auth/session_qml.cpp
)
list(APPEND APP_CPP
  features/auth/sign_in_qml.h features/auth/sign_in_qml.cpp
)
list(APPEND APP_QML
  features/auth/SignInScreen.qml
)
# The account picker.
list(APPEND APP_CPP
  features/auth/account_picker.h features/auth/account_picker.cpp
)
list(APPEND APP_QML
  features/auth/AccountPickerScreen.qml
)
