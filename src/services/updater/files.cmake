list(APPEND APP_CPP
  services/updater/semantic_version.h services/updater/semantic_version.cpp
  services/updater/min_supported.h services/updater/min_supported.cpp
  services/updater/update_installer.h
  services/updater/core_update_installer.h services/updater/core_update_installer.cpp
  services/updater/updater_service.h services/updater/updater_service.cpp
  services/updater/update_required_model.h services/updater/update_required_model.cpp
  services/updater/version_gate.h services/updater/version_gate.cpp
)
list(APPEND APP_QML
  services/updater/UpdateRequiredWindow.qml
)
