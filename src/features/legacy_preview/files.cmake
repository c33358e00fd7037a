list(APPEND APP_CPP
  features/legacy_preview/legacy_preview.h features/legacy_preview/legacy_preview.cpp
  features/legacy_preview/legacy_preview_scope.h features/legacy_preview/legacy_preview_scope.cpp
)
list(APPEND APP_QML
  features/legacy_preview/LegacyPreviewScreen.qml
)
