list(APPEND APP_CPP
  config/service_config.h config/service_config.cpp
  config/contact_settings.h config/contact_settings.cpp
)
