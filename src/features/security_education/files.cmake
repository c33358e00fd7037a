list(APPEND APP_CPP
  features/security_education/security_education_scope.h features/security_education/security_education_scope.cpp
)
