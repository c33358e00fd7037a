list(APPEND APP_CPP
  features/pellory/wizard_config.h
  features/pellory/wizard_i18n.h features/pellory/wizard_i18n.cpp
)
