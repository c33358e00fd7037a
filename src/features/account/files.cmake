list(APPEND APP_CPP
  features/account/account_profile.h features/account/account_profile.cpp
  features/account/account_scope.h features/account/account_scope.cpp
)
