list(APPEND APP_CPP
  features/concierge/concierge_scope.h features/concierge/concierge_scope.cpp
  features/concierge/data/concierge_records.h features/concierge/data/concierge_records.cpp
  features/concierge/data/concierge_directory.h features/concierge/data/concierge_directory.cpp
  features/concierge/data/concierge_eligibility.h features/concierge/data/concierge_eligibility.cpp
  features/concierge/data/concierge_surface_controller.h features/concierge/data/concierge_surface_controller.cpp
)
list(APPEND APP_CPP
  features/concierge/section/vault_concierge_section_page.h features/concierge/section/vault_concierge_section_page.cpp
)
list(APPEND APP_QML
  features/concierge/section/VaultConciergeSectionScreen.qml
)
list(APPEND APP_CPP
  features/concierge/dashboard/concierge_dashboard_page.h features/concierge/dashboard/concierge_dashboard_page.cpp
)
list(APPEND APP_QML
  features/concierge/dashboard/ConciergeDashboardScreen.qml
)
list(APPEND APP_CPP
  features/concierge/apply/concierge_apply_flow_page.h features/concierge/apply/concierge_apply_flow_page.cpp
  features/concierge/notice/concierge_disclaimer.h features/concierge/notice/concierge_disclaimer.cpp
  features/concierge/avatar/concierge_avatar_look.h features/concierge/avatar/concierge_avatar_look.cpp
)
list(APPEND APP_QML
  features/concierge/apply/ConciergeApplyFlowScreen.qml
  features/concierge/ConciergeDisclaimerGate.qml
  features/concierge/ConciergeAvatar.qml
)
list(APPEND APP_CPP
  features/concierge/data/concierge_dates.h features/concierge/data/concierge_dates.cpp
  features/concierge/directory/concierge_directory_page.h features/concierge/directory/concierge_directory_page.cpp
  features/concierge/profile/concierge_profile_page.h features/concierge/profile/concierge_profile_page.cpp
)
list(APPEND APP_QML
  features/concierge/directory/ConciergeDirectoryScreen.qml
  features/concierge/profile/ConciergeProfileScreen.qml
  features/concierge/ConciergePill.qml
)
