list(APPEND APP_CPP
  features/notifications/data/live_notification.h features/notifications/data/live_notification.cpp
  features/notifications/data/json_text_reader.h features/notifications/data/json_text_reader.cpp
  features/notifications/data/sse_decoder.h features/notifications/data/sse_decoder.cpp
  features/notifications/data/notifications_transport.h
  features/notifications/data/http_notifications_transport.h features/notifications/data/http_notifications_transport.cpp
  features/notifications/data/notifications_controller.h features/notifications/data/notifications_controller.cpp
  features/notifications/notifications_hub.h features/notifications/notifications_hub.cpp
  features/notifications/notifications_scope.h features/notifications/notifications_scope.cpp
)
list(APPEND APP_QML
  features/notifications/NotificationsScreen.qml
)
