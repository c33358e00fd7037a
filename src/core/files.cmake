list(APPEND APP_CPP
  core/tav_exception.h core/named_exception.h
  core/clock.h core/clock.cpp
  core/async_value.h
  core/background.h core/background.cpp
  core/live_query.h
  core/scope_registry.h core/scope_registry.cpp
  core/hex.h core/hex.cpp
  core/code_points.h core/code_points.cpp
  core/retry_rule.h
  core/identifiers.h core/identifiers.cpp
)
