list(APPEND APP_CPP
  app/router/route_location.h app/router/route_location.cpp
  app/router/route_sources.h app/router/route_sources.cpp
  app/router/route_table.h app/router/route_table.cpp
  app/router/route_meta.h app/router/route_meta.cpp
  app/router/router.h app/router/router.cpp
  app/router/page_stack_model.h app/router/page_stack_model.cpp
)
