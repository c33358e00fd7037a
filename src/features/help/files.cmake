list(APPEND APP_CPP
  features/help/help_fab.h features/help/help_fab.cpp
)
list(APPEND APP_QML
  features/help/HelpFab.qml
)
