# The customer-surface document and its store, read by several features.
list(APPEND APP_CPP
  surface/demo_surface.h surface/demo_surface.cpp
  surface/demo_surface_controller.h surface/demo_surface_controller.cpp
  surface/demo_surface_qml.h surface/demo_surface_qml.cpp
  surface/surface_scope.h surface/surface_scope.cpp
  surface/recipient_texts.h surface/recipient_texts.cpp
  surface/personal_recipients_source.h
)
