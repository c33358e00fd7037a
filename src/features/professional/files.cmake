list(APPEND APP_CPP
  features/professional/professional_scope.h features/professional/professional_scope.cpp
)
