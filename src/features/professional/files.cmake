list(APPEND APP_CPP
  features/professional/professional_scope.h features/professional/professional_scope.cpp
  features/professional/professional_finder.h features/professional/professional_finder.cpp
)
