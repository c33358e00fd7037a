list(APPEND APP_CPP
  features/vault/preview/legacy_preview.h features/vault/preview/legacy_preview.cpp
)
list(APPEND APP_QML
  features/vault/preview/LegacyPreviewScreen.qml
)
