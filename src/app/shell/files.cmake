list(APPEND APP_CPP
  app/shell/shell_nav.h app/shell/shell_nav.cpp
  app/shell/shell_nav_model.h app/shell/shell_nav_model.cpp
  app/shell/shell_state.h app/shell/shell_state.cpp
  app/shell/shell_scope.h app/shell/shell_scope.cpp
  app/shell/shell_qml.h app/shell/shell_qml.cpp
)
list(APPEND APP_QML
  app/shell/VaultShell.qml
  app/shell/ShellDrawer.qml
  app/shell/ShellHeader.qml
  app/shell/ShellNavList.qml
  app/shell/ShellNavTile.qml
  app/shell/ShellNavBadge.qml
  app/shell/ShellLayoutSwitcher.qml
  app/shell/ShellUserCard.qml
  app/shell/ShellBottomNav.qml
  app/shell/BeneficiaryActivityChipMount.qml
)
