list(APPEND APP_CPP
  features/vault/insights/insights_layout.h features/vault/insights/insights_layout.cpp
)
list(APPEND APP_QML
  features/vault/insights/InsightsScreen.qml
)
