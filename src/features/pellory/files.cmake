list(APPEND APP_CPP
  features/pellory/wizard_config.h
)
