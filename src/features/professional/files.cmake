list(APPEND APP_CPP
  features/professional/professional_scope.h features/professional/professional_scope.cpp
  features/professional/professional_finder.h features/professional/professional_finder.cpp
  features/professional/professional_labels.h features/professional/professional_labels.cpp
  features/professional/find_professional_model.h features/professional/find_professional_model.cpp
  features/professional/professional_profile_model.h features/professional/professional_profile_model.cpp
)
list(APPEND APP_QML
  features/professional/FindProfessionalScreen.qml
  features/professional/ProfessionalProfileScreen.qml
)
