list(APPEND APP_CPP
  app/app_scope.h app/app_scope.cpp
  app/device_value_sealer.h app/device_value_sealer.cpp
  app/first_frame_probe.h app/first_frame_probe.cpp
  app/process_environment.h app/process_environment.cpp
  app/startup.h app/startup.cpp
)
list(APPEND APP_QML
  app/AppContent.qml
  app/ControlsTheme.qml
  app/Main.qml
  app/StartImports.qml
)
