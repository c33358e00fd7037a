list(APPEND APP_CPP
  navigation/routes.h navigation/routes.cpp
  navigation/navigator.h navigation/navigator.cpp
)
