list(APPEND APP_QML
  features/gallery/GalleryScreen.qml
)
