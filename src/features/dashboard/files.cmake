list(APPEND APP_CPP
  features/dashboard/dashboard_scope.h features/dashboard/dashboard_scope.cpp
  features/dashboard/section_grid_model.h features/dashboard/section_grid_model.cpp
  features/dashboard/health_ring.h features/dashboard/health_ring.cpp
  features/dashboard/dashboard_model.h features/dashboard/dashboard_model.cpp
  features/dashboard/dashboard_cards.h features/dashboard/dashboard_cards.cpp
  features/dashboard/vault_wheel.h features/dashboard/vault_wheel.cpp
)
list(APPEND APP_QML
  features/dashboard/HealthRing.qml
  features/dashboard/SectionInfoDialog.qml
  features/dashboard/SectionInfo.qml
  features/dashboard/SearchField.qml
  features/dashboard/SectionGrid.qml
  features/dashboard/DashboardScreen.qml
  features/dashboard/VaultContextSwitcher.qml
  features/dashboard/WelcomeIdentityCard.qml
  features/dashboard/StatusPill.qml
  features/dashboard/VaultHealthCard.qml
  features/dashboard/LegalServicesCard.qml
  features/dashboard/RecentActivityCard.qml
  features/dashboard/ProfessionalReviewCard.qml
  features/dashboard/VaultWheel.qml
)
