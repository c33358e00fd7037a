list(APPEND APP_CPP
  features/vault/dashboard/vault_context.h features/vault/dashboard/vault_context.cpp
  features/vault/dashboard/section_labels.h features/vault/dashboard/section_labels.cpp
  features/vault/dashboard/dashboard_scope.h features/vault/dashboard/dashboard_scope.cpp
  features/vault/dashboard/section_grid_model.h features/vault/dashboard/section_grid_model.cpp
  features/vault/dashboard/health_ring.h features/vault/dashboard/health_ring.cpp
  features/vault/dashboard/dashboard_model.h features/vault/dashboard/dashboard_model.cpp
  features/vault/dashboard/dashboard_cards.h features/vault/dashboard/dashboard_cards.cpp
  features/vault/dashboard/vault_wheel.h features/vault/dashboard/vault_wheel.cpp
)
list(APPEND APP_QML
  features/vault/dashboard/HealthRing.qml
  features/vault/dashboard/SectionInfoDialog.qml
  features/vault/dashboard/SectionGrid.qml
  features/vault/dashboard/DashboardScreen.qml
  features/vault/dashboard/VaultContextSwitcher.qml
  features/vault/dashboard/WelcomeIdentityCard.qml
  features/vault/dashboard/StatusPill.qml
  features/vault/dashboard/VaultHealthCard.qml
  features/vault/dashboard/LegalServicesCard.qml
  features/vault/dashboard/RecentActivityCard.qml
  features/vault/dashboard/ProfessionalReviewCard.qml
  features/vault/dashboard/VaultWheel.qml
)
