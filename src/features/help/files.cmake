list(APPEND APP_CPP
  features/help/help_fab.h features/help/help_fab.cpp
  features/help/help_faq.h features/help/help_faq.cpp
  features/help/tutorial_steps.h features/help/tutorial_steps.cpp
)
list(APPEND APP_QML
  features/help/HelpFab.qml
  features/help/HelpPageHeader.qml
  features/help/HelpScreen.qml
  features/help/TutorialScreen.qml
)
