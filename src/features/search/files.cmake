list(APPEND APP_CPP
  features/search/search_scope.h features/search/search_scope.cpp
  features/search/search_results_model.h features/search/search_results_model.cpp
  features/search/search_engine.h features/search/search_engine.cpp
  features/search/search_index.h features/search/search_index.cpp
)
list(APPEND APP_QML
  features/search/SearchResultsPanel.qml
)
