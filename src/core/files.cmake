list(APPEND APP_CPP
  core/tav_exception.h
  core/clock.h core/clock.cpp
  core/async_value.h
  core/identifiers.h core/identifiers.cpp
)
