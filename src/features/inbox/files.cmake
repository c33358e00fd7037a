list(APPEND APP_CPP
  features/inbox/session_side.h features/inbox/session_side.cpp
  features/inbox/session_side_qml.h features/inbox/session_side_qml.cpp
  features/inbox/inbox_scope.h features/inbox/inbox_scope.cpp
)
