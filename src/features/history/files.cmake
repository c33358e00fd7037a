list(APPEND APP_CPP
  features/history/data/activity_timeline.h features/history/data/activity_timeline.cpp
  features/history/keyed_rows.h
  features/history/activity_history_model.h features/history/activity_history_model.cpp
  features/history/history_scope.h features/history/history_scope.cpp
)
list(APPEND APP_QML
  features/history/ActivityHistoryScreen.qml
)
