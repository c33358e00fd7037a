list(APPEND APP_CPP
  features/legal/legal_scope.h features/legal/legal_scope.cpp
  features/legal/legal_services_model.h features/legal/legal_services_model.cpp
)
list(APPEND APP_QML
  features/legal/LegalServicesScreen.qml
)
