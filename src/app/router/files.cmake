list(APPEND APP_CPP
  app/router/qml_module_imports.h app/router/qml_module_imports.cpp
  app/router/route_location.h app/router/route_location.cpp
  app/router/route_sources.h app/router/route_sources.cpp
  app/router/route_table.h app/router/route_table.cpp
  app/router/route_meta.h app/router/route_meta.cpp
  app/router/router.h app/router/router.cpp
  app/router/router_scope.h app/router/router_scope.cpp
  app/router/app_navigation.h app/router/app_navigation.cpp
  app/router/page_stack_model.h app/router/page_stack_model.cpp
  app/router/routed_page.h app/router/routed_page.cpp
)
list(APPEND APP_QML
  app/router/RouterView.qml
  app/router/ShellFrame.qml
  app/router/PageHost.qml
  app/router/PendingPage.qml
  app/router/NotFoundPage.qml
  app/router/PlaceholderScreen.qml
)
