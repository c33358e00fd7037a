list(APPEND APP_CPP
  features/death_sequence/death_sequence_scope.h features/death_sequence/death_sequence_scope.cpp
)
list(APPEND APP_CPP
  features/death_sequence/walkthrough_host.h features/death_sequence/walkthrough_host.cpp
  features/death_sequence/demo_control_panel.h features/death_sequence/demo_control_panel.cpp
)
list(APPEND APP_QML
  features/death_sequence/DeathSequenceHost.qml
  features/death_sequence/DeathSequenceShell.qml
  features/death_sequence/SpotlightPulse.qml
  features/death_sequence/PortalView.qml
  features/death_sequence/BackToVaultLink.qml
  features/death_sequence/DemoControlPanel.qml
  features/death_sequence/autoplay/PreviewSplash.qml
  features/death_sequence/autoplay/SplashCta.qml
  features/death_sequence/autoplay/AutoPlay.qml
)
