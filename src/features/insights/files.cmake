list(APPEND APP_CPP
  features/insights/insights_layout.h features/insights/insights_layout.cpp
)
list(APPEND APP_QML
  features/insights/InsightsScreen.qml
)
