list(APPEND APP_CPP
  features/beneficiaries/delivery_settings.h features/beneficiaries/delivery_settings.cpp
  features/beneficiaries/delivery_settings_store.h features/beneficiaries/delivery_settings_store.cpp
  features/beneficiaries/inheritance_service.h features/beneficiaries/inheritance_service.cpp
  features/beneficiaries/inheritance_detail.h
  features/beneficiaries/assignments.h features/beneficiaries/assignments.cpp
  features/beneficiaries/assignment_flow.h features/beneficiaries/assignment_flow.cpp
  features/beneficiaries/beneficiaries_scope.h features/beneficiaries/beneficiaries_scope.cpp
  features/beneficiaries/beneficiaries_model.h features/beneficiaries/beneficiaries_model.cpp
)
list(APPEND APP_QML
  features/beneficiaries/BeneficiariesScreen.qml
  features/beneficiaries/AssignInheritorScreen.qml
  features/beneficiaries/BeneficiaryStatusDot.qml
)
