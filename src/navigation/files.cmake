list(APPEND APP_CPP
  navigation/routes.h navigation/routes.cpp
  navigation/navigator.h navigation/navigator.cpp
  navigation/page_scopes.h navigation/page_scopes.cpp
)
