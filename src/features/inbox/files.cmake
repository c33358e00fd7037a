list(APPEND APP_CPP
  features/inbox/session_side.h features/inbox/session_side.cpp
  features/inbox/session_side_qml.h features/inbox/session_side_qml.cpp
  features/inbox/inbox_scope.h features/inbox/inbox_scope.cpp
  features/inbox/inbox_texts.h features/inbox/inbox_texts.cpp
)
list(APPEND APP_CPP
  features/inbox/data/demo_surface.h features/inbox/data/demo_surface.cpp
  features/inbox/data/demo_surface_controller.h features/inbox/data/demo_surface_controller.cpp
  features/inbox/data/demo_surface_qml.h features/inbox/data/demo_surface_qml.cpp
  features/inbox/data/inbox_providers.h features/inbox/data/inbox_providers.cpp
)
