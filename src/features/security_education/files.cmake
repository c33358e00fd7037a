list(APPEND APP_CPP
  features/security_education/security_education_scope.h features/security_education/security_education_scope.cpp
  features/security_education/security_overview_model.h features/security_education/security_overview_model.cpp
  features/security_education/security_chapter_model.h features/security_education/security_chapter_model.cpp
)
list(APPEND APP_QML
  features/security_education/SecurityEducationScreen.qml
  features/security_education/SecurityChapterScreen.qml
)
