list(APPEND APP_CPP
  features/inbox/inbox_scope.h features/inbox/inbox_scope.cpp
)
list(APPEND APP_CPP
  features/inbox/data/inbox_providers.h features/inbox/data/inbox_providers.cpp
)
list(APPEND APP_CPP
  features/inbox/inbox_home.h features/inbox/inbox_home.cpp
  features/inbox/owner_activity_watcher.h features/inbox/owner_activity_watcher.cpp
  features/inbox/report_death.h features/inbox/report_death.cpp
)
list(APPEND APP_QML
  features/inbox/InboxHomeScreen.qml
  features/inbox/InboxBanner.qml
  features/inbox/WelcomeViralCard.qml
  features/inbox/OwnerCard.qml
  features/inbox/ShellOwnerActivity.qml
  features/inbox/ReportDeathScreen.qml
)
# The invitation acceptance and the beneficiary's profile page.
list(APPEND APP_CPP
  features/inbox/inbox_pages.h features/inbox/inbox_pages.cpp
  features/inbox/notification_choices.h features/inbox/notification_choices.cpp
)
list(APPEND APP_QML
  features/inbox/InviteAcceptScreen.qml
  features/inbox/InboxProfileScreen.qml
  features/inbox/InboxFormField.qml
)
